/*
 * Scores a reduced picture against its original by walking both pixel arrays in step, gathering
 * squared channel errors for the PSNR and colour distances for the mean. Each pixel that changed
 * has both its colours taken from sRGB bytes through linear light and XYZ to Lab, where the
 * distance is measured. The functions share no state, so a result depends on its arguments alone.
 */
#include "bench/reducer/ColourDifference.h"

#include <cmath>
#include <limits>

namespace quorlan::bench {
namespace {

constexpr double kPi = 3.14159265358979323846;

double Linear(uint8_t level) {
    const double c = level / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Cube root above (6/29)^3, a straight line below it. Both give 6/29 at the join, so the curve has
// no jump there.
double LabCurve(double t) {
    constexpr double kDelta = 6.0 / 29.0;
    return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3 * kDelta * kDelta) + 4.0 / 29.0;
}

double Radians(double degrees) { return degrees * kPi / 180.0; }

// Takes b before a, as atan2 does. Negative angles are lifted by 360: b = -1, a = 0 gives -90,
// then 270. A grey has no hue and gets 0.
double HueDegrees(double b, double a) {
    if (a == 0 && b == 0) return 0;
    const double h = std::atan2(b, a) * 180.0 / kPi;
    return h < 0 ? h + 360 : h;
}

double Pow7(double x) { return x * x * x * x * x * x * x; }

}  // namespace

Lab LabOfSrgb(uint8_t red, uint8_t green, uint8_t blue) {
    const double r = Linear(red), g = Linear(green), b = Linear(blue);
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    // Dividing by the white point makes all three values 1 for white, so 255, 255, 255 comes out
    // as lightness 100 with a and b at about 0.
    const double fx = LabCurve(x / 0.95047), fy = LabCurve(y), fz = LabCurve(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double Ciede2000(const Lab& first, const Lab& second) {
    const double c1 = std::hypot(first.a, first.b);
    const double c2 = std::hypot(second.a, second.b);
    const double meanC7 = Pow7((c1 + c2) / 2);
    // Near grey g approaches 0.5 and stretches a by half; at high chroma it falls towards 0.
    const double g = 0.5 * (1 - std::sqrt(meanC7 / (meanC7 + Pow7(25.0))));
    const double a1 = (1 + g) * first.a, a2 = (1 + g) * second.a;
    const double c1p = std::hypot(a1, first.b), c2p = std::hypot(a2, second.b);
    const double h1 = HueDegrees(first.b, a1), h2 = HueDegrees(second.b, a2);

    const double deltaL = second.lightness - first.lightness;
    const double deltaC = c2p - c1p;
    double deltaHue = 0;
    // Goes the short way round the circle: from 350 to 10 is -340, corrected to 20. With a grey on
    // either side the difference stays 0.
    if (c1p * c2p != 0) {
        deltaHue = h2 - h1;
        if (deltaHue > 180) deltaHue -= 360;
        if (deltaHue < -180) deltaHue += 360;
    }
    const double deltaH = 2 * std::sqrt(c1p * c2p) * std::sin(Radians(deltaHue / 2));

    const double meanL = (first.lightness + second.lightness) / 2;
    const double meanCp = (c1p + c2p) / 2;
    double meanHue = h1 + h2;
    // Hues 350 and 10 average to 0, not 180. When one colour is grey its hue is 0, so the plain
    // sum is already the other's hue.
    if (c1p * c2p != 0) {
        if (std::fabs(h1 - h2) <= 180) meanHue = (h1 + h2) / 2;
        else if (h1 + h2 < 360) meanHue = (h1 + h2 + 360) / 2;
        else meanHue = (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(Radians(meanHue - 30)) + 0.24 * std::cos(Radians(2 * meanHue)) +
                     0.32 * std::cos(Radians(3 * meanHue + 6)) - 0.20 * std::cos(Radians(4 * meanHue - 63));
    const double deltaTheta = 30 * std::exp(-std::pow((meanHue - 275) / 25, 2));
    const double meanCp7 = Pow7(meanCp);
    const double rc = 2 * std::sqrt(meanCp7 / (meanCp7 + Pow7(25.0)));
    const double l50 = (meanL - 50) * (meanL - 50);
    const double sl = 1 + 0.015 * l50 / std::sqrt(20 + l50);
    const double sc = 1 + 0.045 * meanCp;
    const double sh = 1 + 0.015 * meanCp * t;
    const double rt = -std::sin(Radians(2 * deltaTheta)) * rc;
    const double l = deltaL / sl, c = deltaC / sc, h = deltaH / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

// Both pictures must have the same size, since the original's dimensions index both arrays.
PictureDifference Compare(const testing::RgbPicture& original, const testing::RgbPicture& reduced) {
    double squared = 0;
    double deltaE = 0;
    const size_t pixels = size_t{original.width} * original.height;
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* o = &original.pixels[3 * i];
        const uint8_t* r = &reduced.pixels[3 * i];
        for (int c = 0; c < 3; ++c) squared += (o[c] - r[c]) * (o[c] - r[c]);
        if (o[0] != r[0] || o[1] != r[1] || o[2] != r[2]) {
            deltaE += Ciede2000(LabOfSrgb(o[0], o[1], o[2]), LabOfSrgb(r[0], r[1], r[2]));
        }
    }
    const double mse = squared / (3.0 * pixels);
    // Equal pictures would divide by zero here, hence the infinity. A mean squared error of 1
    // gives about 48.13 dB.
    const double psnr = mse == 0 ? std::numeric_limits<double>::infinity() : 10 * std::log10(255.0 * 255.0 / mse);
    return {psnr, deltaE / pixels};
}

}  // namespace quorlan::bench
