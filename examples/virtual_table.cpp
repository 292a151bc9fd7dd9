// Drives EncodeService through its virtual table, as a C++ application does.
// The object comes straight from the module this program is linked with, so
// no registration is needed.
//
//   virtual_table OUT.gif [DATA]

#include <tresslin/encode_service.h>

#include <cstdio>
#include <string>

namespace {

// A BSTR for the life of a scope.
class Text {
 public:
  explicit Text(const std::string& utf8) : bstr_(bstr_from(utf16_from_utf8(utf8).value_or(u""))) {}
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  ~Text() { SysFreeString(bstr_); }
  BSTR get() const { return bstr_; }

 private:
  BSTR bstr_;
};

IEncodeService* create_encode_service() {
  IClassFactory* factory = nullptr;
  if (FAILED(DllGetClassObject(CLSID_EncodeService, IID_IClassFactory, reinterpret_cast<void**>(&factory))))
    return nullptr;
  IEncodeService* service = nullptr;
  factory->CreateInstance(nullptr, IID_IEncodeService, reinterpret_cast<void**>(&service));
  factory->Release();
  return service;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: virtual_table OUT.gif [DATA]\n");
    return 2;
  }
  IEncodeService* service = create_encode_service();
  if (service == nullptr) {
    std::fprintf(stderr, "EncodeService cannot be created\n");
    return 1;
  }
  LONG result = 0;
  service->InitWorkspace(&result);
  service->put_Symbology(8);  // Code 39
  service->put_CodedText(Text(argc > 2 ? argv[2] : "TRESSLIN").get());
  service->put_OutputOptions(OutputOptions::BOX);
  service->put_BorderWidth(4);
  service->put_ForeColor(0x00663300);  // 0x00BBGGRR: a dark blue
  service->Encode2File(Text(argv[1]).get(), &result);
  if (result != 1) {
    BSTR message = nullptr;
    service->get_ErrorText(&message);
    std::fprintf(stderr, "%s\n", utf8_from_utf16(bstr_view(message)).value_or("").c_str());
    SysFreeString(message);
  }
  LONG freed = 0;
  service->FreeWorkspace(&freed);
  service->Release();
  return result == 1 ? 0 : 1;
}
