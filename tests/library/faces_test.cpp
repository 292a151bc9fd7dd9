// One table of labels through every face of the component: the C interface
// and the command line, strict and lenient, and EncodeService (lenient). The
// same input gives the same outcome and the same reason on every face of a
// mode, each naming the setting in its own words.

#include <tresslin/encode_service.h>
#include <tresslin/tresslin.h>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace {

// One label's settings in the form every face accepts; each sentinel value leaves that setting at
// the face's own default.
struct Input {
  const char* symbology;  // a name, as every face takes names but EncodeService
  std::string data;
  int quiet_zone = -1;     // -1: not given
  int border = -1;         // -1: not given
  int module_width = 0;    // 0: not given
  // On the C face the extension picks the format, and any unknown one falls to PNG. The other
  // faces only put it on the output file's name.
  const char* extension = "png";
};

// What a face makes of an input: a file written or not, and a reason that
// its message holds (a refusal, or a warning when written).
struct Outcome {
  // Compared with FaceResult::written, which each face sets in its own way.
  bool written;
  // Looked for as a substring of the face's message. When empty, the message only has to be free
  // of the word "error", so a warning alone would still pass.
  const char* reason;  // empty: no message
};

// The C and command-line faces are held to strict or lenient by their mode. EncodeService is
// always held to lenient.
struct Row {
  const char* what;
  Input input;
  Outcome strict;
  Outcome lenient;
};

// The table is built on the first call and kept for the rest of the process.
const std::vector<Row>& rows() {
  // Each row gives a description, an input, the strict outcome and the lenient outcome. Five rows
  // part the modes: empty data, the full EAN-13, the wrong check digit (by reason only), the
  // number 999 and the negative quiet zone.
  static const std::vector<Row> table = {
      {"a good label", {"code128", "Tresslin"}, {true, ""}, {true, ""}},
      {"every format: GIF", {"qr", "Faces", -1, -1, 0, "gif"}, {true, ""}, {true, ""}},
      {"every format: BMP", {"datamatrix", "Faces", -1, -1, 0, "bmp"}, {true, ""}, {true, ""}},
      {"every format: SVG", {"pdf417", "Faces", -1, -1, 0, "svg"}, {true, ""}, {true, ""}},
      {"every format: EPS", {"maxicode", "Faces", -1, -1, 0, "eps"}, {true, ""}, {true, ""}},
      {"empty data", {"code128", ""}, {false, "is empty"}, {true, ""}},
      {"full EAN-13 with its check digit", {"ean13", "4006381333931"}, {true, ""}, {false, "invalid length input"}},
      {"full EAN-13 with a wrong check digit",
       {"ean13", "4006381333932"},
       {false, "has the check digit 2, it should be 1"},
       {false, "invalid length input"}},
      {"a number outside the table",
       {"999", "ABC"},
       {false, "is no symbology of the table; it would be drawn as Code 128"},
       {true, "Symbology out of range, using Code 128"}},
      {"a refused number", {"27", "1"}, {false, "UPCD1 not supported"}, {false, "UPCD1 not supported"}},
      {"data longer than linear symbols take",
       {"code128", std::string(100, 'A')},
       {false, "is longer than 99 characters"},
       {false, "is longer than 99 characters"}},
      {"data a symbology refuses", {"code11", "ABC"}, {false, "invalid characters in data"},
       {false, "invalid characters in data"}},
      {"a setting the symbology overrides",
       {"itf14", "1234567890123", -1, 3},
       {true, "is ignored: ITF-14 is drawn with a border of 8 modules"},
       {true, "is ignored: ITF-14 is drawn with a border of 8 modules"}},
      {"module width at its limit", {"code128", "A", -1, -1, 100}, {true, ""}, {true, ""}},
      {"module width beyond it", {"code128", "A", -1, -1, 101}, {false, "is out of range (1 to 100)"},
       {false, "is out of range (1 to 100)"}},
      {"quiet zone at its limit", {"code128", "A", 0}, {true, ""}, {true, ""}},
      {"a negative quiet zone", {"code128", "A", -5}, {false, "is out of range (-1 to 32767)"}, {true, ""}},
      {"QR Code data beyond version 40",
       {"qr", std::string(8000, '7')},
       {false, "too long for QR Code level M (at most 5596 digits)"},
       {false, "too long for QR Code level M (at most 5596 digits)"}},
  };
  return table;
}

// A name goes through the library's lookup. When that fails, atoi reads the text as a number, so
// "999" and "27" pass through as numbers and text that is neither gives 0.
int32_t number_of(const char* symbology) {
  int32_t number = 0;
  if (tresslin_symbology_by_name(symbology, &number, nullptr) == TRESSLIN_OK) return number;
  return std::atoi(symbology);
}

struct FaceResult {
  bool written = false;
  std::string message;
};

// Starts from tresslin_options_init's defaults and overrides only what the Input gives.
// allow_empty is cleared so that empty data is left to the mode.
FaceResult through_c(const Input& in, bool lenient) {
  tresslin_options options;
  tresslin_options_init(&options);
  options.symbology = number_of(in.symbology);
  options.data = in.data.c_str();
  options.data_length = in.data.size();
  // Each sentinel leaves its field at the value tresslin_options_init gave it.
  if (in.quiet_zone != -1) options.quiet_zone = in.quiet_zone;
  if (in.border != -1) options.border_width = in.border;
  if (in.module_width != 0) options.module_width = in.module_width;
  options.allow_empty = 0;
  options.lenient = lenient;
  const std::string extension = in.extension;
  tresslin_format format = extension == "gif"   ? TRESSLIN_GIF
                           : extension == "bmp" ? TRESSLIN_BMP
                           : extension == "svg" ? TRESSLIN_SVG
                           : extension == "eps" ? TRESSLIN_EPS
                                                : TRESSLIN_PNG;
  unsigned char* bytes = nullptr;
  size_t size = 0;
  // The message is read whatever the return value, because a written file can come with a warning
  // the table checks.
  char message[1024];
  FaceResult result;
  // Written means nothing but a TRESSLIN_OK return; the bytes are never inspected.
  result.written = tresslin_encode(&options, format, &bytes, &size, message, sizeof message) == TRESSLIN_OK;
  result.message = message;
  tresslin_free(bytes);
  return result;
}

// Quiet zone, border and module width map to --whitespace, --border and --scale, and the output
// path comes last. The "2>&1" merges stderr into the pipe, so refusals and warnings both land in
// message.
FaceResult through_command_line(const Input& in, bool lenient, const std::string& output) {
  std::string command = std::string("'") + TRESSLIN_CLI + "' encode -s " + in.symbology + " -d '" + in.data + "'";
  if (in.quiet_zone != -1) command += " --whitespace " + std::to_string(in.quiet_zone);
  if (in.border != -1) command += " --border " + std::to_string(in.border);
  if (in.module_width != 0) command += " --scale " + std::to_string(in.module_width);
  if (lenient) command += " --lenient";
  command += " '" + output + "' 2>&1";
  // The pclose deleter closes the pipe if reading throws. It is released below so that pclose's
  // exit status can be kept.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  FaceResult result;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) result.message.append(buffer, n);
  int status = pclose(pipe.release());
  // A zero exit alone is not enough: the output file must also exist. This is why each call gets a
  // fresh file name.
  result.written = WIFEXITED(status) && WEXITSTATUS(status) == 0 && std::filesystem::exists(output);
  return result;
}

// Copies each UTF-16 unit of the BSTR into a char, with the length taken from SysStringLen, then
// frees the BSTR.
std::string error_text_of(IEncodeService* service) {
  BSTR error = nullptr;
  service->get_ErrorText(&error);
  std::string text(error, error + SysStringLen(error));
  SysFreeString(error);
  return text;
}

// Gets the class factory, creates one service and releases the factory. The workspace is opened
// before any setting and freed after the message is read.
FaceResult through_encode_service(const Input& in, const std::string& output) {
  IClassFactory* factory = nullptr;
  DllGetClassObject(CLSID_EncodeService, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  IEncodeService* service = nullptr;
  factory->CreateInstance(nullptr, IID_IEncodeService, reinterpret_cast<void**>(&service));
  factory->Release();
  LONG result = 0;
  service->InitWorkspace(&result);
  // refused collects every put that does not return S_OK. The module width is handled apart so
  // that its error text can be read before Encode2File runs.
  bool refused = service->put_Symbology(static_cast<SHORT>(number_of(in.symbology))) != S_OK;
  // Widens each char to one char16_t, which carries plain ASCII data only.
  std::u16string data(in.data.begin(), in.data.end());
  BSTR text = SysAllocStringLen(data.data(), static_cast<UINT>(data.size()));
  refused |= service->put_CodedText(text) != S_OK;
  SysFreeString(text);
  if (in.quiet_zone != -1) refused |= service->put_WhiteSpaceWidth(static_cast<SHORT>(in.quiet_zone)) != S_OK;
  if (in.border != -1) refused |= service->put_BorderWidth(static_cast<SHORT>(in.border)) != S_OK;
  std::string put_refusal;
  if (in.module_width != 0 && service->put_ModuleWidth(static_cast<SHORT>(in.module_width)) != S_OK)
    put_refusal = error_text_of(service);
  std::u16string name(output.begin(), output.end());
  BSTR file = SysAllocString(name.c_str());
  service->Encode2File(file, &result);
  SysFreeString(file);
  FaceResult face;
  // Written needs no refused put, no module-width refusal and an Encode2File result of 1.
  face.written = !refused && put_refusal.empty() && result == 1;
  // A module-width refusal wins over the error text left after encoding.
  face.message = put_refusal.empty() ? error_text_of(service) : put_refusal;
  service->FreeWorkspace(&result);
  service->Release();
  return face;
}

// The face's name and full message go into each failure, so a mismatch shows which face said what.
void expect(const FaceResult& result, const Outcome& outcome, const std::string& face) {
  EXPECT_EQ(result.written, outcome.written) << face << ": " << result.message;
  if (*outcome.reason == '\0')
    EXPECT_EQ(result.message.find("error"), std::string::npos) << face << ": " << result.message;
  else
    EXPECT_NE(result.message.find(outcome.reason), std::string::npos) << face << ": " << result.message;
}

// Each row runs through five faces in a fixed order: C and command line strict, then both lenient,
// then EncodeService against the lenient column.
TEST(Faces, TheSameInputGivesTheSameOutcomeAndReasonOnEveryFace) {
  ScratchFolder folder("tresslin-faces");
  int n = 0;
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.what);
    // n is shared across all rows and calls, so every command-line and EncodeService call gets a
    // new file name. An earlier face's file can never satisfy the exists check.
    auto output = [&] { return folder.file("label-" + std::to_string(n++) + "." + row.input.extension); };
    expect(through_c(row.input, false), row.strict, "C, strict");
    expect(through_command_line(row.input, false, output()), row.strict, "command line, strict");
    expect(through_c(row.input, true), row.lenient, "C, lenient");
    expect(through_command_line(row.input, true, output()), row.lenient, "command line, lenient");
    expect(through_encode_service(row.input, output()), row.lenient, "EncodeService");
  }
}

// Each face names the setting at fault in its own words.
TEST(Faces, EachFaceNamesTheSettingInItsOwnWords) {
  // These checks are exact, not substrings. C prefixes "error: " or "warning: " and the field
  // name, the command line names its option and value, and EncodeService names its property.
  ScratchFolder folder("tresslin-names");
  Input wide{"code128", "A", -1, -1, 101};
  EXPECT_EQ(through_c(wide, false).message, "error: module_width is out of range (1 to 100)");
  // tresslin_last_setting and tresslin_last_rule are read right after the C call whose refusal
  // they are checked against.
  EXPECT_EQ(std::string(tresslin_last_setting()), "module_width");
  EXPECT_EQ(std::string(tresslin_last_rule()), "out of range");
  EXPECT_NE(through_command_line(wide, false, folder.file("w.png")).message.find("--scale 101 is out of range"),
            std::string::npos);
  Input empty{"code128", ""};
  EXPECT_EQ(through_c(empty, false).message, "error: data is empty");
  EXPECT_EQ(std::string(tresslin_last_setting()), "data");
  Input itf{"itf14", "1234567890123", -1, 3};
  EXPECT_EQ(through_c(itf, false).message,
            "warning: border_width is ignored: ITF-14 is drawn with a border of 8 modules");
  EXPECT_EQ(through_encode_service(itf, folder.file("itf.png")).message,
            "warning: BorderWidth is ignored: ITF-14 is drawn with a border of 8 modules");
}

}  // namespace
