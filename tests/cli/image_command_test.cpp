// tresslin image info and convert, run as a person at a shell runs them:
// descriptions of our own pictures and of the public test suites, formats
// converted and transforms applied with the pixels checked by Pillow, and
// the refusals.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/invocation_table.h"

namespace {

// Root of the test pictures, from the build; the ".rgba" references and their ".txt" sizes used
// below sit beside the suite pictures.
const std::string TESTDATA = TRESSLIN_TESTDATA_DIR;
const std::string ANIMATED_GIF = TESTDATA + "/gifsuite/animated_loop.gif";  // 100 x 100, 4 frames
const std::string ALPHA_PNG = TESTDATA + "/pngsuite/basn6a08.png";          // 32 x 32 RGBA
const std::string PALETTE_PNG = TESTDATA + "/pngsuite/basn3p04.png";        // 32 x 32, 4-bit palette
const std::string RGB_BMP = TESTDATA + "/bmpsuite/g/rgb24.bmp";             // 127 x 64, 72 dpi

// Compares pictures with a reference through Pillow. Arguments: the
// reference (a picture, or raw RGBA beside its ".txt" giving the size), a
// Python expression of `im` (the reference) giving the expected picture,
// then the pictures; prints "same" or what differs for each. A GIF is seen
// after its last frame: the tiles of a mosaic then show the whole picture.
constexpr char PILLOW_COMPARE[] = R"(import sys
from PIL import Image
reference, expression = sys.argv[1], sys.argv[2]
if reference.endswith(".rgba"):
    width, height = map(int, open(reference + ".txt").read().split()[:2])
    im = Image.frombytes("RGBA", (width, height), open(reference, "rb").read())
else:
    im = Image.open(reference)
expected = eval(expression).convert("RGB")
for path in sys.argv[3:]:
    got = Image.open(path)
    got.seek(getattr(got, "n_frames", 1) - 1)
    got = got.convert("RGB")
    if got.size != expected.size:
        print("size", got.size, "not", expected.size)
    else:
        print("same" if got.tobytes() == expected.tobytes() else "other pixels")
)";

// std::system returns 0 only when /usr/bin/python3 runs and importing PIL succeeds; all output is
// discarded. Tests needing Pillow skip otherwise.
bool have_pillow() { return std::system("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1") == 0; }

class ImageCommand : public InvocationTable {
 protected:
  ImageCommand() : InvocationTable("tresslin-image") {}

  // Pillow's verdict on each picture, one line each.
  std::string pillow_compare(const std::string& reference, const std::string& expression,
                             const std::vector<std::string>& pictures) const {
    // The script goes in through -c, so sys.argv[1] is the reference and sys.argv[2] the
    // expression. Only the pictures go through expand, so a reference must be a path usable as
    // given. Standard error is appended so a Python traceback shows in a failed expectation.
    std::vector<std::string> args = {"/usr/bin/python3", "-c", PILLOW_COMPARE, reference, expression};
    for (const std::string& picture : pictures) args.push_back(expand(picture));
    ProgramRun python = run_program(args, folder_.path());
    return python.out + python.err;
  }

  // times("same", 3) gives "same\nsame\nsame\n", the comparison's output when all three pictures
  // match.
  static std::string times(const std::string& line, std::size_t count) {
    std::string lines;
    for (std::size_t i = 0; i < count; ++i) lines += line + "\n";
    return lines;
  }
};

// The first check writes the palette PNG in each format; the second reads them back, and own_rest
// shows that 32 x 32, 4 bits per pixel, one frame and no transparency survive in all three.
TEST_F(ImageCommand, InfoDescribesOurPicturesAndTheSuites) {
  // Our own pictures: the palette PNG written again by the library in each format.
  check({
      {{"image", "convert", PALETTE_PNG, "{dir}/own.png"}, 0, "", "", {{"own.png", "PNG"}}},
      {{"image", "convert", PALETTE_PNG, "{dir}/own.gif"}, 0, "", "", {{"own.gif", "GIF"}}},
      {{"image", "convert", PALETTE_PNG, "{dir}/own.bmp"}, 0, "", "", {{"own.bmp", "BMP"}}},
  });
  const std::string own_rest = "width: 32\nheight: 32\nbits per pixel: 4\nframes: 1\ntransparency: none\n";
  check({
      {{"image", "info", "{dir}/own.png"}, 0, "file: {dir}/own.png\nformat: PNG\n" + own_rest, ""},
      {{"image", "info", "{dir}/own.gif"}, 0, "format: GIF\n" + own_rest, ""},
      {{"image", "info", "{dir}/own.bmp"}, 0, "format: BMP\n" + own_rest, ""},
      {{"image", "info", ANIMATED_GIF}, 0, "format: GIF\nwidth: 100\nheight: 100\nbits per pixel: 8\nframes: 4\n", ""},
      {{"image", "info", ALPHA_PNG}, 0, "bits per pixel: 24\nframes: 1\ntransparency: alpha\n", ""},
      {{"image", "info", TESTDATA + "/pngsuite/tbbn3p08.png"}, 0, "transparency: index 0\n", ""},
      {{"image", "info", TESTDATA + "/crafted/gif/transparent_idx2_8x8.gif"}, 0, "transparency: index 2\n", ""},
      {{"image", "info", TESTDATA + "/pngsuite/tm3n3p02.png"}, 0, "transparency: alpha palette\n", ""},
      {{"image", "info", RGB_BMP}, 0, "width: 127\nheight: 64\nbits per pixel: 24\n", ""},
      {{"image", "info", RGB_BMP}, 0, "resolution: 72 x 72 dpi\n", ""},
      // Files one after the other, a blank line between them; standard input as "-".
      {{"image", "info", "{dir}/own.png", "{dir}/own.gif"}, 0, "dpi\n\nfile: {dir}/own.gif\n", ""},
      {{"image", "info", "-"}, 0, "file: -\nformat: GIF\nwidth: 100\n", "", {}, file_contents(ANIMATED_GIF)},
  });
}

// The missing file in the middle makes the run exit 1 with an error on standard error, yet the
// other three files are still described: three objects for four names.
TEST_F(ImageCommand, InfoJsonIsOneObjectPerFile) {
  ProgramRun result = run({"image", "info", "--json", ANIMATED_GIF, "{dir}/missing.png", ALPHA_PNG,
                           TESTDATA + "/crafted/gif/transparent_idx2_8x8.gif"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, expand("tresslin image: {dir}/missing.png: No such file or directory\n"));
  // The output is saved and read line by line, so each object must sit on one line; indexing every
  // key needs each key present in every object, with JSON null read back as None.
  std::ofstream(folder_.file("info.json")) << result.out;
  ProgramRun parsed = run_program({"/usr/bin/python3", "-c",
                                   "import json, sys\n"
                                   "for line in open(sys.argv[1]):\n"
                                   "    o = json.loads(line)\n"
                                   "    print(o['file'].split('/')[-1], o['format'], o['width'], o['height'],\n"
                                   "          o['bits_per_pixel'], o['frames'], o['transparency'],\n"
                                   "          o['transparent_index'], o['transparent_color'], o['x_dpi'], o['y_dpi'])",
                                   folder_.file("info.json")},
                                  folder_.path());
  EXPECT_EQ(parsed.err, "");
  EXPECT_EQ(parsed.out,
            "animated_loop.gif GIF 100 100 8 4 none None None 96 96\n"
            "basn6a08.png PNG 32 32 24 1 alpha None None 96 96\n"
            "transparent_idx2_8x8.gif GIF 8 8 4 1 index 2 None 96 96\n");
}

// Every format into every other, each result loaded by Pillow against the
// suite's reference decoding of the source.
TEST_F(ImageCommand, ConvertKeepsThePixelsInEveryFormat) {
  // Each source is converted into each format, and each result again into each format: 3 + 9 = 12
  // pictures per source, all compared with the source's ".rgba" reference. The same file names are
  // rewritten for every source before being compared.
  if (!have_pillow()) GTEST_SKIP() << "Pillow (python3-pil) missing";
  const std::vector<std::string> sources = {TESTDATA + "/pngsuite/basn2c08.png", PALETTE_PNG, RGB_BMP,
                                            TESTDATA + "/bmpsuite/g/pal8.bmp",
                                            TESTDATA + "/crafted/gif/cs8_256col_noise_96x96.gif"};
  for (const std::string& source : sources) {
    std::vector<std::string> written;
    for (const char* format : {"png", "gif", "bmp"}) {
      std::string first = "{dir}/first." + std::string(format);
      ASSERT_EQ(run({"image", "convert", source, first}).status, 0) << source << " to " << format;
      written.push_back(first);
      for (const char* again : {"png", "gif", "bmp"}) {
        std::string second = "{dir}/" + std::string(format) + "-then." + again;
        ASSERT_EQ(run({"image", "convert", first, second}).status, 0) << first << " to " << again;
        written.push_back(second);
      }
    }
    EXPECT_EQ(pillow_compare(source + ".rgba", "im", written), times("same", written.size())) << source;
  }
}

// No extension gets .png appended, an upper-case extension is recognised, and -f or --format
// overrides the extension without adding one, which the absent forced.png.bmp confirms. "-" reads
// standard input or writes standard output; /dev/null is accepted as output.
TEST_F(ImageCommand, ConvertChoosesTheFormatAsEncodeDoes) {
  check({
      {{"image", "convert", RGB_BMP, "{dir}/plain"}, 0, "", "", {{"plain.png", "PNG"}}},
      {{"image", "convert", RGB_BMP, "{dir}/upper.GIF"}, 0, "", "", {{"upper.GIF", "GIF"}}},
      {{"image", "convert", RGB_BMP, "-f", "bmp", "{dir}/forced.png"}, 0, "", "", {{"forced.png", "BMP"}}},
      {{"image", "convert", RGB_BMP, "--format=gif", "{dir}/forced.dat"}, 0, "", "", {{"forced.dat", "GIF"}}},
      {{"image", "convert", "-", "-", "--format", "png"}, 0, "\x89PNG", "", {}, file_contents(ANIMATED_GIF)},
      {{"image", "convert", RGB_BMP, "/dev/null"}, 0, "", ""},
  });
  EXPECT_FALSE(std::filesystem::exists(folder_.file("forced.png.bmp")));
  // A pipe cannot be sought in: it is read whole before detection.
  ProgramRun piped = run_program(
      {"/bin/sh", "-c", "cat '" + ANIMATED_GIF + "' | '" TRESSLIN_CLI "' image convert - --frame 3 -f bmp -"},
      folder_.path());
  EXPECT_EQ(piped.err, "");
  EXPECT_EQ(picture_signature(piped.out), "BMP");
}

TEST_F(ImageCommand, FramesOfAnAnimatedGif) {
  if (!have_pillow()) GTEST_SKIP() << "Pillow (python3-pil) missing";
  std::vector<std::string> frames;
  // Frame 0 is compared with "animated_loop.gif.rgba", later frames with ".f1.rgba" to ".f3.rgba".
  for (int frame = 0; frame < 4; ++frame) {
    frames.push_back("{dir}/frame" + std::to_string(frame) + ".png");
    ASSERT_EQ(run({"image", "convert", "--frame", std::to_string(frame), ANIMATED_GIF, frames.back()}).status, 0);
    std::string reference = ANIMATED_GIF + (frame == 0 ? "" : ".f" + std::to_string(frame)) + ".rgba";
    EXPECT_EQ(pillow_compare(reference, "im", {frames.back()}), "same\n") << frame;
  }
  // Frames out of range exit 1; both cases write to frame4.png, so the check after them shows
  // neither run left a file.
  check({
      {{"image", "convert", "--frame", "4", ANIMATED_GIF, "{dir}/frame4.png"},
       1,
       "",
       "animated_loop.gif: there is no frame 4; the file has 4 frames, 0 to 3"},
      {{"image", "convert", "--frame=1", ALPHA_PNG, "{dir}/frame4.png"},
       1,
       "",
       "basn6a08.png: there is no frame 1; the file has one frame, number 0"},
  });
  EXPECT_FALSE(std::filesystem::exists(folder_.file("frame4.png")));
}

// The transforms against Pillow's transpose, crop and resize of the same
// picture, alone and chained in the order typed.
TEST_F(ImageCommand, TransformsMatchPillow) {
  if (!have_pillow()) GTEST_SKIP() << "Pillow (python3-pil) missing";
  // A crop X,Y,W,H is Pillow's box (X, Y, X+W, Y+H): 3,5,40,20 gives (3, 5, 43, 25), and
  // 126,63,1,1 is the bottom-right pixel of the 127 x 64 picture. Positive degrees turn
  // counter-clockwise as ROTATE_90 does, -270 equals 90 and -360 changes nothing, as does a resize
  // to the picture's own size.
  struct Case {
    std::vector<std::string> options;
    std::string pillow;
  } cases[] = {
      {{"--rotate", "90"}, "im.transpose(Image.ROTATE_90)"},
      {{"--rotate", "-90"}, "im.transpose(Image.ROTATE_270)"},
      {{"--rotate=270"}, "im.transpose(Image.ROTATE_270)"},
      {{"--rotate", "180"}, "im.transpose(Image.ROTATE_180)"},
      {{"--rotate", "-360"}, "im"},
      {{"--rotate", "-270"}, "im.transpose(Image.ROTATE_90)"},
      {{"--flip"}, "im.transpose(Image.FLIP_TOP_BOTTOM)"},
      {{"--mirror"}, "im.transpose(Image.FLIP_LEFT_RIGHT)"},
      {{"--crop", "0,0,127,64"}, "im"},
      {{"--crop", "3,5,40,20"}, "im.crop((3, 5, 43, 25))"},
      {{"--crop", "126,63,1,1"}, "im.crop((126, 63, 127, 64))"},
      {{"--resize", "254x128:nearest"}, "im.resize((254, 128), Image.NEAREST)"},
      {{"--resize", "127x64"}, "im"},
      {{"--crop", "3,5,40,20", "--rotate", "90", "--mirror"},
       "im.crop((3, 5, 43, 25)).transpose(Image.ROTATE_90).transpose(Image.FLIP_LEFT_RIGHT)"},
      {{"--mirror", "--rotate", "90", "--crop", "3,5,40,20"},
       "im.transpose(Image.FLIP_LEFT_RIGHT).transpose(Image.ROTATE_90).crop((3, 5, 43, 25))"},
      {{"--flip", "--flip", "--rotate", "90", "--rotate", "90"}, "im.transpose(Image.ROTATE_180)"},
  };
  // Every case rewrites turned.png; the ASSERT stops at the first run that fails.
  for (const Case& c : cases) {
    std::vector<std::string> args = {"image", "convert", RGB_BMP, "{dir}/turned.png"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ProgramRun result = run(args);
    ASSERT_EQ(result.status, 0) << testing::PrintToString(c.options) << result.err;
    EXPECT_EQ(pillow_compare(RGB_BMP, c.pillow, {"{dir}/turned.png"}), "same\n") << testing::PrintToString(c.options);
  }
}

// Other angles are sampled, so the result is compared with Pillow's turns
// both ways: it must lie far closer to the counter-clockwise one.
TEST_F(ImageCommand, AnyAngleTurnsCounterClockwise) {
  if (!have_pillow()) GTEST_SKIP() << "Pillow (python3-pil) missing";
  ProgramRun turned = run({"image", "convert", RGB_BMP, "--rotate", "30", "{dir}/30.png"});
  ASSERT_EQ(turned.status, 0) << turned.err;
  // distance turns the original with Pillow (positive angles counter-clockwise, canvas enlarged,
  // corners white), resizes it to the result's size and sums the mean absolute difference of each
  // band; the 30-degree distance must be under a quarter of the -30-degree one.
  ProgramRun closer = run_program({"/usr/bin/python3", "-c",
                                   "import sys\n"
                                   "from PIL import Image, ImageChops, ImageStat\n"
                                   "im = Image.open(sys.argv[1]).convert('RGB')\n"
                                   "got = Image.open(sys.argv[2]).convert('RGB')\n"
                                   "def distance(angle):\n"
                                   "    turned = im.rotate(angle, Image.BILINEAR, expand=True, fillcolor='white')\n"
                                   "    return sum(ImageStat.Stat(ImageChops.difference(turned.resize(got.size), "
                                   "got)).mean)\n"
                                   "print(distance(30) * 4 < distance(-30))",
                                   RGB_BMP, folder_.file("30.png")},
                                  folder_.path());
  EXPECT_EQ(closer.out + closer.err, "True\n");
}

TEST_F(ImageCommand, TransformsWithoutAnExactReference) {
  // Only sizes and transparency are checked: a resize to 60x30 gives exactly that size, and the
  // thumbnail after a 45-degree turn comes out 50 x 40.
  check({
      {{"image", "convert", RGB_BMP, "--resize", "60x30:lanczos", "{dir}/r.png"}, 0, "", ""},
      {{"image", "convert", RGB_BMP, "--rotate", "45", "--thumbnail", "50x40", "{dir}/t.gif"}, 0, "", ""},
      {{"image", "convert", ALPHA_PNG, "--rotate", "30.5", "{dir}/alpha.png"}, 0, "", ""},
  });
  check({
      {{"image", "info", "{dir}/r.png"}, 0, "width: 60\nheight: 30\n", ""},
      {{"image", "info", "{dir}/t.gif"}, 0, "width: 50\nheight: 40\n", ""},
      // The turned corners are transparent where the picture has alpha.
      {{"image", "info", "{dir}/alpha.png"}, 0, "transparency: alpha\n", ""},
  });
}

TEST_F(ImageCommand, UnreadableInputsAreRefused) {
  // Prepares a directory named like a picture, a text file, an empty GIF, the first 20 bytes of
  // the animated GIF, and kept.png, whose text the failed converts into it must leave unchanged.
  std::filesystem::create_directory(folder_.file("folder.png"));
  std::ofstream(folder_.file("text.png")) << "plain text, no picture\n";
  std::ofstream(folder_.file("empty.gif"));
  std::ofstream(folder_.file("cut.gif"), std::ios::binary) << file_contents(ANIMATED_GIF).substr(0, 20);
  std::ofstream(folder_.file("kept.png")) << "the old file";
  // Among the refusals: a path through a regular file, /dev/zero, "-" with no input, a list whose
  // second file is still described while the run exits 1, and a crop from column 100 of width 28
  // ending at 128, past the 127 columns.
  std::vector<Invocation> refusals = {
      {{"image", "info", "{dir}/none.png"}, 1, "", "tresslin image: {dir}/none.png: No such file or directory\n"},
      {{"image", "info", "{dir}/folder.png"}, 1, "", "tresslin image: {dir}/folder.png: Is a directory\n"},
      {{"image", "info", "{dir}/text.png/x"}, 1, "", "{dir}/text.png/x: Not a directory\n"},
      {{"image", "info", "{dir}/text.png"}, 1, "", "{dir}/text.png: not a BMP, GIF or PNG picture\n"},
      {{"image", "info", "{dir}/empty.gif"}, 1, "", "{dir}/empty.gif: the file is empty\n"},
      {{"image", "info", "-"}, 1, "", "standard input: the file is empty\n"},
      {{"image", "info", "/dev/zero"}, 1, "", "/dev/zero: not a BMP, GIF or PNG picture\n"},
      {{"image", "info", "{dir}/cut.gif"}, 1, "", "{dir}/cut.gif: a GIF picture that cannot be read: GIF: "},
      {{"image", "info", "{dir}/none.png", RGB_BMP}, 1, "width: 127", "{dir}/none.png: No such file"},
      {{"image", "convert", "{dir}/none.png", "{dir}/kept.png"}, 1, "", "{dir}/none.png: No such file or directory\n"},
      {{"image", "convert", "{dir}/text.png", "{dir}/kept.png"}, 1, "", "{dir}/text.png: not a BMP, GIF or PNG"},
      {{"image", "convert", RGB_BMP, "--crop", "100,0,28,10", "{dir}/kept.png"},
       1,
       "",
       "tresslin image: --crop 100,0,28,10: the rectangle reaches past the 127x64 picture\n"},
      {{"image", "convert", RGB_BMP, "{dir}/folder.png"}, 1, "", "cannot write {dir}/folder.png: Is a directory\n"},
      {{"image", "convert", RGB_BMP, "{dir}/none/x.png"}, 1, "", "cannot write {dir}/none/x.png: No such file"},
  };
  if (geteuid() != 0) {  // the superuser reads every file
    std::ofstream(folder_.file("locked.png")) << file_contents(ALPHA_PNG);
    ::chmod(folder_.file("locked.png").c_str(), 0);
    refusals.push_back({{"image", "info", "{dir}/locked.png"}, 1, "", "{dir}/locked.png: Permission denied\n"});
  }
  check(refusals);
  // kept.png still holds its old text after each failed convert into it.
  EXPECT_EQ(file_contents(folder_.file("kept.png")), "the old file");
}

TEST_F(ImageCommand, BadValuesAreUsageErrors) {
  // The options follow the output name, so each case also shows options are taken after the file
  // names.
  auto convert = [](std::vector<std::string> options) {
    std::vector<std::string> args = {"image", "convert", RGB_BMP, "{dir}/never.png"};
    args.insert(args.end(), options.begin(), options.end());
    return args;
  };
  const std::string size_rule = "the width and height are whole numbers of 1 or more";
  const std::string crop_rule = "is not X,Y,W,H: four whole numbers, X and Y 0 or more, W and H 1 or more";
  // Every bad value is a usage error with exit status 2.
  check({
      {convert({"--resize", "0x10"}), 2, "", "tresslin image: --resize: '0x10': " + size_rule},
      {convert({"--resize", "10x-5"}), 2, "", "--resize: '10x-5': " + size_rule},
      {convert({"--resize", "ax10"}), 2, "", "--resize: 'ax10': " + size_rule},
      {convert({"--resize", "10x99999999999"}), 2, "", "--resize: '10x99999999999': " + size_rule},
      {convert({"--resize", "640"}), 2, "", "--resize: '640' is not a size WxH, such as 640x480"},
      {convert({"--resize", "60000x60000"}), 2, "", "--resize: '60000x60000' is too large: a picture has at most"},
      {convert({"--resize", "10x10:fast"}), 2, "", "--resize: 'fast' is not a method: nearest, bilinear,"},
      {convert({"--resize", "10x10:"}), 2, "", "--resize: '' is not a method"},
      {convert({"--thumbnail", "0x0"}), 2, "", "--thumbnail: '0x0': " + size_rule},
      {convert({"--thumbnail", "1.5x2"}), 2, "", "--thumbnail: '1.5x2': " + size_rule},
      {convert({"--rotate", "abc"}), 2, "", "--rotate: 'abc' is not a number of degrees"},
      {convert({"--rotate", "nan"}), 2, "", "--rotate: 'nan' is not a number of degrees"},
      {convert({"--rotate", "-inf"}), 2, "", "--rotate: '-inf' is not a number of degrees"},
      {convert({"--rotate", "361"}), 2, "", "--rotate: '361' is out of range -360 to 360"},
      {convert({"--rotate", "1e999"}), 2, "", "--rotate: '1e999' is out of range -360 to 360"},
      {convert({"--crop", "1,2,3"}), 2, "", "--crop: '1,2,3' " + crop_rule},
      {convert({"--crop", "1,2,3,4,5"}), 2, "", "--crop: '1,2,3,4,5' " + crop_rule},
      {convert({"--crop", "-1,0,2,2"}), 2, "", "--crop: '-1,0,2,2' " + crop_rule},
      {convert({"--crop", "0,0,0,2"}), 2, "", "--crop: '0,0,0,2' " + crop_rule},
      {convert({"--frame", "-1"}), 2, "", "--frame: '-1' is negative; frames count from 0"},
      {convert({"--frame", "one"}), 2, "", "--frame: 'one' is not a whole number"},
      {convert({"--flip=yes"}), 2, "", "--flip takes no value"},
      {convert({"--json"}), 2, "", "--json belongs to 'image info'"},
      {{"image", "info", "--flip", RGB_BMP}, 2, "", "--flip belongs to 'image convert'"},
      {{"image", "info"}, 2, "", "the FILE to describe is missing"},
      {{"image", "convert", RGB_BMP}, 2, "", "give INPUT and OUTPUT"},
      {{"image", "convert", RGB_BMP, "a.png", "b.png"}, 2, "", "unexpected argument 'b.png'"},
      {{"image", "convert", RGB_BMP, "{dir}/x.jpg"}, 2, "", "the extension .jpg names no picture format"},
      {{"image", "convert", RGB_BMP, "{dir}/x.svg"}, 2, "", "svg, eps, pdf and zpl are written by 'tresslin encode'"},
      {{"image", "convert", RGB_BMP, "{dir}/x.png", "-f", "eps"}, 2, "", "image convert writes png, gif or bmp"},
      {{"image"}, 2, "", "the action is missing: give info or convert\nTry 'tresslin image --help'."},
      {{"image", "show"}, 2, "", "unknown action 'show': give info or convert"},
  });
  // The folder stays empty: no refused run wrote never.png or any other file.
  EXPECT_TRUE(folder_.entries().empty()) << testing::PrintToString(folder_.entries());
}

TEST_F(ImageCommand, HelpAndReadmeDescribeTheCommand) {
  ProgramRun help = run({"image", "--help"});
  EXPECT_EQ(help.status, 0);
  // The help's usage line and each option it must name.
  for (const char* text : {"usage: tresslin image info [--json] FILE... | convert [OPTIONS] INPUT OUTPUT", "--json",
                           "--frame N", "--format png|gif|bmp", "--resize WxH[:METHOD]", "--rotate DEG", "--flip",
                           "--mirror", "--crop X,Y,W,H", "--thumbnail WxH"})
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  // The help names every method --resize takes.
  ProgramRun refused = run({"image", "convert", RGB_BMP, "--resize", "2x2:?", "{dir}/x.png"});
  // The method list is taken from the error for an unknown method, from "nearest" to the end of
  // that line.
  std::string methods = refused.err.substr(refused.err.find("nearest"));
  std::istringstream names(methods.substr(0, methods.find('\n')));
  std::replace(help.out.begin(), help.out.end(), '\n', ' ');
  // Names are split on commas with leading whitespace skipped by std::ws; with the help's newlines
  // turned to spaces, each name must appear after a space, so the error and the help name the same
  // methods.
  for (std::string name; std::getline(names >> std::ws, name, ',');)
    EXPECT_NE(help.out.find(" " + name), std::string::npos) << name;

  // The top-level help must list the image command, and the README in the source tree must
  // describe info, convert and the transforms.
  EXPECT_NE(run({"--help"}).out.find("  image "), std::string::npos);
  std::string readme = file_contents(TRESSLIN_SOURCE_DIR "/README.md");
  for (const char* text : {"tresslin image info", "tresslin image convert", "--resize", "--thumbnail", "--crop"})
    EXPECT_NE(readme.find(text), std::string::npos) << text;
}

}  // namespace
