#pragma once

// Reflectance models (BRDFs), tabulated. Cell (i, j, k) of a table holds the reflectance for the view angle i pi/100,
// the light angle j pi/100 and the azimuth k pi/100 between them; the surface normal lies halfway between the light
// and the z axis. Each function sets `albedo` to the sum of the squared cells, weighted by their solid angle.
//
// A table of another size than `kReflectanceTableSize`, or a file that is missing, short or malformed, is reported
// through `rptError`; the table is then left as it was and the albedo is 0.

#include <plinth/ArrayN.h>
#include <quillory/export.h>

using ReflectancePixel = skImage::FloatPixel3<double>;
using ReflectanceTable = skUtil::ArrayN<ReflectancePixel, 3>;

inline constexpr ReflectanceTable::Index kReflectanceTableSize{100, 100, 200};

/// A Gaussian microfacet lobe with a Fresnel-like factor `f`, scaled so that the mean cell is 1.
/// `roughness` is clamped to [1e-6, 0.999].
QUILLORY_EXPORT void blinn(double roughness, double f, ReflectanceTable& table, ReflectancePixel& albedo);

/// The cosine of the difference of the view and light angles, raised to `exponent`.
QUILLORY_EXPORT void kaykajiya(double exponent, ReflectanceTable& table, ReflectancePixel& albedo);

/// A normalised Phong lobe, computed on the thread pool.
QUILLORY_EXPORT void phong(int exponent, ReflectanceTable& table, ReflectancePixel& albedo);

/// A Gaussian lobe of the angle between the normal and the half vector, `width` radians wide, which must not be 0.
QUILLORY_EXPORT void sigma(double width, ReflectanceTable& table, ReflectancePixel& albedo);

/// *Adds* the lobes of a text file to the table, and clears the cells whose view lies below the surface.
/// The file holds the number of lobes, 0 to 5, then for each a one-word name and three RGB triples: the tangential
/// coefficient, the normal coefficient and the exponent.
QUILLORY_EXPORT void lafortune(const char* path, ReflectanceTable& table, ReflectancePixel& albedo);

/// A model factored into the binary PPM images `prefix` + "p.ppm", "q.ppm" and "h.ppm", each taken as 256 x 256
/// whatever its header says. `scale` holds the red, green and blue factors and that of the highlight.
QUILLORY_EXPORT void mccool(const char* prefix, const double* scale, ReflectanceTable& table, ReflectancePixel& albedo);
