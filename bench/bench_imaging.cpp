// The effect engine's costly steps on a 12-megapixel photo: the reduced and
// full JPEG decodes, a thumbnail, a work picture, and the opening JPEG.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "imaging/bmpcodec.h"
#include "imaging/cbqeffect.h"
#include "imaging/jpegcodec.h"
#include "imaging/pixelops.h"

namespace {

// A 4000 x 3000 picture with smooth fields and grain, as a camera's JPEG.
const ByteBuffer& PhotoJpeg()
{
    // The picture is built and encoded at the first call and kept for the later ones. The
    // generator has a fixed seed, so each run of the program works on the same pixels.
    static const ByteBuffer jpeg = [] {
        Dib dib(4000, 3000, 24);
        std::mt19937 random(1);
        for (int y = 0; y < dib.height(); ++y) {
            std::uint8_t* p = dib.scanLine(y);
            for (int x = 0; x < dib.width(); ++x, p += 3) {
                const auto grain = static_cast<int>(random() % 24);
                // The divisors keep each ramp at 249 or less (3999 / 16, 2999 / 12 and 6998 / 28),
                // and the grain adds 0 to 23. The highest sum, 272, wraps to 16 through the mask.
                p[0] = static_cast<std::uint8_t>((x / 16 + grain) & 0xFF);
                p[1] = static_cast<std::uint8_t>((y / 12 + grain) & 0xFF);
                p[2] = static_cast<std::uint8_t>(((x + y) / 28 + grain) & 0xFF);
            }
        }
        ByteBuffer out;
        EncodeJpeg(dib, 90, out);
        return out;
    }();
    return jpeg;
}

std::string PhotoFile()
{
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "quillane-bench.jpg");
        std::FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(PhotoJpeg().data(), 1, PhotoJpeg().size(), f);
        std::fclose(f);
        return p;
    }();
    return path;
}

void DecodeJpegAtScale(benchmark::State& state)
{
    // The argument is the divisor of the picture's sides: 8 decodes to 500 x 375, 1 to the full
    // 4000 x 3000.
    const int scale = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Dib dib;
        benchmark::DoNotOptimize(DecodeJpeg(PhotoJpeg(), scale, dib));
    }
}
BENCHMARK(DecodeJpegAtScale)->Arg(8)->Arg(1)->Unit(benchmark::kMillisecond);

void Thumbnail96(benchmark::State& state)
{
    // Made outside the loop, so its construction is not timed; reading the file is, since LoadFile
    // runs in each round.
    CBQEffect engine;
    for (auto _ : state) {
        engine.LoadFile(PhotoFile());
        engine.ConvertToSize(96, 96, ImageForm::Source, QL_SCALE_FIT);
        benchmark::DoNotOptimize(engine.CreateBitmapHandle(ImageForm::Current));
    }
}
BENCHMARK(Thumbnail96)->Unit(benchmark::kMillisecond);

void WorkPictureKind4(benchmark::State& state)
{
    CBQEffect engine;
    // PhotoFile() also makes the JPEG here if no earlier benchmark has, which keeps that work out
    // of the timed loop.
    const std::string out = PhotoFile() + ".bmp";
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.ConvertFileToKind(PhotoFile(), out, 4, QL_SCALE_FIT));
    std::filesystem::remove(out);
}
BENCHMARK(WorkPictureKind4)->Unit(benchmark::kMillisecond);

void ResampleFullPhotoToWorkSize(benchmark::State& state)
{
    Dib photo;
    // Decoded once beforehand: the loop times only the reduction from 12 million pixels to 444 x
    // 240 = 106,560.
    DecodeJpeg(PhotoJpeg(), 1, photo);
    for (auto _ : state)
        benchmark::DoNotOptimize(ResampleDib(photo, 444, 240));
}
BENCHMARK(ResampleFullPhotoToWorkSize)->Unit(benchmark::kMillisecond);

void OpeningJpeg(benchmark::State& state)
{
    Dib photo;
    DecodeJpeg(PhotoJpeg(), 8, photo);
    // The 500 x 375 decode is brought to 496 x 240 before the loop, so only the encoding is timed.
    const Dib opening = ResampleDib(photo, 496, 240);
    for (auto _ : state) {
        ByteBuffer out;
        benchmark::DoNotOptimize(EncodeJpeg(opening, 95, out));
    }
}
BENCHMARK(OpeningJpeg)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
