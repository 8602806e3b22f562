/*
 * Holds the table that ties each command's name to its usage text and the function that runs it.
 */
#include "cli/commands.h"

#include <array>

std::span<const CliCommand> CliCommands()
{
    // Being static, the array is built on the first call and outlives it, which the returned span
    // needs because it owns nothing. The array's size follows from its entries, so a new command
    // needs a row here and a declaration of its function. Adjacent string pieces join without a
    // separator, so a piece that ends between words must carry the space itself.
    static const std::array commands = {
        CliCommand{"info", "FILE  print WIDTHxHEIGHT BITS of the upright picture", RunInfoCommand},
        CliCommand{"kind", "SRC DST --kind N [--mode M]  convert to image kind N (BMP)",
                   RunKindCommand},
        CliCommand{"jpeg", "SRC DST  save as a JPEG below 63,488 bytes, as for an opening picture",
                   RunJpegCommand},
        CliCommand{"thumbs",
                   "--size WxH [--mode M] [--overwrite all|skip] --out DIR FILE...  one "
                   "thumbnail BMP per picture",
                   RunThumbsCommand},
        CliCommand{
            "make",
            "[--opening] [--stretch] (--card MOUNT [--sd] [--eject] | --out DIR) "
            "[--auto-rename] [--overwrite ask|all|skip] PHOTO...  wallpapers from photos (BMP, "
            "JPEG, PNG, HEIC, AVIF, WebP, .opg); --eject takes the card out safely after the save",
            RunMakeCommand},
        CliCommand{"wallpaper",
                   "--user|--opening WORKPIC OUT  the wallpaper of one work picture (OUT.opg: "
                   "the container)",
                   RunWallpaperCommand},
        CliCommand{"opg",
                   "pack JPEG OPG | extract OPG JPEG | check OPG  opening-picture containers",
                   OpgCommand},
    };
    return commands;
}
