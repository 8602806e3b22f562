#pragma once

// Pictures in Display P3 for the tests of colour profiles: the profile, the
// values of an sRGB picture in it, JPEG files that carry a profile, and a
// measure of how far two pictures' colours are apart.

#include <lcms2.h>

#include <cstddef>
#include <string>
#include <vector>

#include "imaging/dib.h"

// The profile's bytes; the profile is closed.
std::string SavedProfile(cmsHPROFILE profile);
// Display P3: the primaries of DCI-P3, the white of D65, sRGB's tone curve.
cmsHPROFILE CreateDisplayP3();
// A picture with strong colours, where P3 and sRGB values differ most.
Dib ColourfulDib(int width, int height);
// The same colours as values of the P3 profile.
Dib InDisplayP3(const Dib& srgb);
// Root mean square difference of the colour values, 0 to 1.
double Rmse(const Dib& a, const Dib& b);

// Two bytes, most significant first.
std::string Big16(std::size_t value);
// The JPEG with the profile's parts inserted after its start, in the order
// given, as APP2 markers numbered 1 to count.
std::string JpegWithProfile(const std::string& jpeg, const std::string& profile,
                            const std::vector<int>& order, int count);
