// Writing out a fillet flange's inputs and parameters, so that a case can be reproduced.

#include <quillory/FilletFlange.h>

#include <nk/write.h>

#include <string>

namespace skVek {
namespace {

// These belong to the program, not to one FilletFlange: once a call switches saving or printing
// off, it is off for every object, and nothing here switches it on again. They also let the const
// methods below change them.
bool savingEnabled = true;
bool printingEnabled = true;
int savedFiles = 0;

// The print overloads write C++ assignments to a variable p, chosen by the member's type. Six
// decimals are kept, so a value of 0.0000001 comes out as 0.000000.
void print(const char* member, double value) { std::printf("\tp.%s = %f;\n", member, value); }
void print(const char* member, std::int32_t value) { std::printf("\tp.%s = %d;\n", member, value); }
void print(const char* member, bool value) { std::printf("\tp.%s = %s;\n", member, value ? "true" : "false"); }
// Writes an enumerator with its full name, such as p.mWallType = skVek::WallType::kDraft;
void print(const char* member, const char* type, const char* name) {
    std::printf("\tp.%s = skVek::%s::%s;\n", member, type, name);
}
void print(const char* member, const skLinear::Vector& v) {
    std::printf("\tp.%s.set( %f, %f, %f );\n", member, v[0], v[1], v[2]);
}
void print(const char* member, EndTreatment value) {
    print(member, "EndTreatment", value == kExtend ? "kExtend" : "kNone");
}

void print(const char* member, const skModeling::ValueSpline& function) {
    // Clearing first makes the replayed function hold just the pairs that follow, whatever p held
    // before.
    std::printf("\tp.%s.clear();\n", member);
    for (int i = 0; i < function.size(); ++i)
        std::printf("\tp.%s.AddValuePair( %f, %f );\n", member, function.position(i), function.value(i));
}

// The cast turns a negative value into a huge one, so a single comparison rejects both ends: with
// four names, -1 and 4 give an empty name and 3 gives the last.
const char* nameOf(std::int32_t value, std::initializer_list<const char*> names) {
    return static_cast<std::size_t>(value) < names.size() ? names.begin()[value] : "";
}

const char* nameOf(ContinuityType value) {
    // kG1Circular is taken out before the lookup; the other values index the list, so its order
    // must follow their numbers.
    return value == kG1Circular ? "kG1Circular"
                                : nameOf(value, {"kG0Position", "kG1Tangent", "kG2Curvature", "kG3Flow"});
}

// The member names here and in the two functions below are plain strings that the compiler does
// not check against the parameters; renaming a member means changing its string as well.
void printWall(const FilletFlangeParameters& p) {
    print("mWallType", "WallType", p.mWallType == kDraft ? "kDraft" : "kNormal");
    print("mWallAngle", p.mWallAngle);
    print("mWallFlip", p.mWallFlip);
    print("mWallHeight", p.mWallHeight);
    print("mPullVector", p.mPullVector);
}

void printFillet(const FilletFlangeParameters& p) {
    print("mFilletRadius", p.mFilletRadius);
    print("mFilletRadiusFunction", p.mFilletRadiusFunction);
    print("mFilletCenterRadius", p.mFilletCenterRadius);
    print("mParameterType", "ParameterType", nameOf(p.mParameterType, {"kTangentOffset", "kCenterRadius", "kBoth"}));
    // Any version other than k2012 is written as k2014.
    print("mFormFactorVersion", "FormFactorVersion", p.mFormFactorVersion == k2012 ? "k2012" : "k2014");
    print("mFilletContinuity", "ContinuityType", nameOf(p.mFilletContinuity));
    print("mFilletFormFactor", p.mFilletFormFactor);
    print("mFilletFlip", p.mFilletFlip);
    print("mFilletUDegree", p.mFilletUDegree);
    print("mFilletVDegree", p.mFilletVDegree);
    print("mFilletMaximumSpans", p.mFilletMaximumSpans);
    print("mSurfaceStructure", "SurfaceStructure", p.mSurfaceStructure == kSingle ? "kSingle" : "kMultiple");
    print("mSingleSpan", p.mSingleSpan);
    print("mMinimumBoundaryGap", p.mMinimumBoundaryGap);
    print("mStartTreatment", p.mStartTreatment);
    print("mEndTreatment", p.mEndTreatment);
    print("mShiftMethod", "ShiftMethod",
          nameOf(p.mShiftMethod, {"kNoShift", "kTouchEither", "kTouchCurve", "kTangentOnly"}));
}

void printFlange(const FilletFlangeParameters& p) {
    print("mWantFlange", p.mWantFlange);
    print("mFlangeType", "FlangeType", p.mFlangeType == kSweepAngle ? "kSweepAngle" : "kPartingLine");
    print("mFlangeAngle", p.mFlangeAngle);
    print("mFlangeAngleFunction", p.mFlangeAngleFunction);
    print("mFlangePullVector", p.mFlangePullVector);
    print("mFlangeLength", p.mFlangeLength);
    print("mFlangeLengthFunction", p.mFlangeLengthFunction);
    print("mFlangeUDegree", p.mFlangeUDegree);
    print("mFlangeVDegree", p.mFlangeVDegree);
    print("mFlangeMaximumSpans", p.mFlangeMaximumSpans);
    print("mWantClip", p.mWantClip);
    print("mClipStart", p.mClipStart);
    print("mClipEnd", p.mClipEnd);
    print("mTolG0", p.mTolG0);
    print("mTolG1", p.mTolG1);
}

}  // namespace

// Writes the base objects and the rail with their flags to a numbered binary file. Nothing is
// reported if the file cannot be opened.
void FilletFlange::saveInputs(const char* directory, bool disableAfter) const {
    if (!savingEnabled) return;
    savingEnabled = !disableAfter;
    // Counted before the directory is looked at, so a call without one uses up a number and can
    // still disable saving: after two such calls the next file is ffInput3.nk.
    ++savedFiles;
    if (!directory) return;
    const std::string name = std::string(directory) + "/ffInput" + std::to_string(savedFiles) + ".nk";
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (!file) return;

    const auto objects = static_cast<std::int32_t>(mBaseObjects.size());
    nk_fwrite_ints(file, &objects, 1);
    if (objects > 0) std::printf("writing %d srf objects\n", objects);
    for (const auto& object : mBaseObjects) nk_write(file, object.get());
    // Reads as many flags as there are objects, so mBaseFlags must hold at least that many.
    nk_fwrite_ints(file, mBaseFlags.data(), objects);

    const auto curves = static_cast<std::int32_t>(mRail.size());
    nk_fwrite_ints(file, &curves, 1);
    // For curves the flags come before the geometry, while for objects they come after it. A
    // reader has to follow this order, since the file carries no other marks between the parts
    // than the two counts.
    nk_fwrite_ints(file, mRailFlags.data(), curves);
    if (curves > 0) std::printf("writing %d curve pieces\n", curves);
    for (const auto& curve : mRail) nk_write(file, curve.get());
    std::fclose(file);
}

// Prints wall, fillet and flange in turn as assignments that can be pasted into a test.
void FilletFlange::unitTestCode(bool disableAfter) const {
    if (!printingEnabled) return;
    printingEnabled = !disableAfter;
    printWall(mParameters);
    printFillet(mParameters);
    printFlange(mParameters);
}

}  // namespace skVek
