/*
 * Reads the data files of two reflectance models: a text list of lobes and a binary image with a
 * text header. Both readers use the stream's own failure state, so one check at the end covers
 * every earlier read.
 */
#include "reflectance_files.h"

#include <plinth/report.h>

#include <fstream>
#include <locale>

namespace reflectance {
namespace {

constexpr int kMostLobes = 5;

std::ifstream openFile(const std::string& path) {
    std::ifstream file;
    // The classic locale keeps the decimal point a point whatever the program's global locale is.
    file.imbue(std::locale::classic());
    file.open(path, std::ios::binary);
    return file;
}

/// Passes a word of any length without storing it.
std::istream& skipWord(std::istream& file) {
    char letter = 0;
    file >> letter;
    while (file.get(letter) && !std::isspace(letter, std::locale::classic())) continue;
    return file;
}

}  // namespace

std::optional<std::vector<Lobe>> readLobes(const std::string& path) {
    std::ifstream file = openFile(path);
    int count = 0;
    if (file >> count && count >= 0 && count <= kMostLobes) {
        std::vector<Lobe> lobes(count);
        for (Lobe& lobe : lobes) {
            file >> skipWord;
            for (ReflectancePixel* triple : {&lobe.tangential, &lobe.normal, &lobe.exponent})
                for (double& value : *triple) file >> value;
        }
        // Nine numbers follow each lobe's word. Any missing or malformed one leaves the stream
        // failed; a count of 0 passes with an empty list.
        if (file) return lobes;
    }
    rptError("lafortune: cannot read 0 to %d lobes from %s\n", kMostLobes, path.c_str());
    return std::nullopt;
}

std::optional<Image> readImage(const std::string& path) {
    std::ifstream file = openFile(path);
    int width = 0, height = 0, maximum = 0;
    file >> skipWord >> width >> height >> maximum;
    // Skips the single separator after the header, so that the next byte read is the first
    // pixel's.
    file.ignore();
    Image image(kImageSide * kImageSide * 3);
    // Needs 256 * 256 * 3 = 196608 bytes; a shorter file fails.
    if (file.read(reinterpret_cast<char*>(image.data()), std::ssize(image))) return image;
    rptError("mccool: cannot read the image %s\n", path.c_str());
    return std::nullopt;
}

}  // namespace reflectance
