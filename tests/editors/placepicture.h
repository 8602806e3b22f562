#pragma once

// A picture that tells each pixel's place, for the editor tests of both
// programs (with and without Qt).

#include "imaging/dib.h"

// A 24-bit picture whose every pixel tells its place: red x, green y (each
// modulo 256), blue 77.
Dib PlaceDib(int width, int height);
