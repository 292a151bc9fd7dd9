// Drives EncodeService as a script does: created by its ProgID, members
// called by name through IDispatch. The module must be registered first
// (tresslin register).
//
//   dispatch_by_progid OUT.png [DATA]

#include <tresslin/encode_service.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Looks up one member's DISPID by name; the returned HRESULT is ignored, so a name the object
// lacks leaves DISPID_UNKNOWN, which is then passed on to Invoke as it stands.
DISPID id_of(IDispatch* object, const char16_t* name) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  return id;
}

// Sets a property; the value is consumed.
HRESULT put(IDispatch* object, const char16_t* name, VARIANT value) {
  // IDispatch requires a property put to carry its one value as the named argument
  // DISPID_PROPERTYPUT, hence one argument of which one is named.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&value, &named, 1, 1};
  HRESULT hr = object->Invoke(id_of(object, name), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params,
                              nullptr, nullptr, nullptr);
  // The value is cleared whether or not Invoke succeeded, so a caller hands over ownership, such
  // as the string made by text().
  VariantClear(&value);
  return hr;
}

// Calls a method with its arguments in their natural order; they are consumed.
HRESULT call(IDispatch* object, const char16_t* name, std::vector<VARIANT> arguments, VARIANT& result) {
  // Invoke reads rgvarg last argument first, so {a, b} is passed as {b, a}; callers can list
  // arguments in their natural order.
  std::vector<VARIANT> last_first(arguments.rbegin(), arguments.rend());
  DISPPARAMS params{last_first.data(), nullptr, static_cast<UINT>(last_first.size()), 0};
  // Invoke may leave the result untouched, so it starts as VT_EMPTY.
  VariantInit(&result);
  HRESULT hr = object->Invoke(id_of(object, name), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                              &result, nullptr, nullptr);
  // Each argument is cleared once, through the reversed copies; the arguments vector holds the
  // same shallow contents and is not cleared again.
  for (VARIANT& argument : last_first) VariantClear(&argument);
  return hr;
}

// UTF-8 that cannot be converted becomes the empty text.
VARIANT text(const std::string& utf8) { return variant_from_text(utf16_from_utf8(utf8).value_or(u"")); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: dispatch_by_progid OUT.png [DATA]\n");
    return 2;
  }
  CLSID clsid;
  // The ProgID resolves only if the module has been registered.
  HRESULT hr = CLSIDFromProgID(u"Tresslin.EncodeService", &clsid);
  IDispatch* service = nullptr;
  if (SUCCEEDED(hr))
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&service));
  if (FAILED(hr)) {
    std::fprintf(stderr, "Tresslin.EncodeService cannot be created (0x%08X); is it registered?\n",
                 static_cast<unsigned>(hr));
    return 1;
  }

  VARIANT result;
  call(service, u"InitWorkspace", {}, result);
  put(service, u"Symbology", variant_from_long(20));  // Code 128
  put(service, u"CodedText", text(argc > 2 ? argv[2] : "Tresslin"));
  put(service, u"CharSize", variant_from_long(14));
  put(service, u"TextAlign", variant_from_long(TextAlign::CENTER | TextAlign::BOTTOM));
  put(service, u"BorderWidth", variant_from_long(12));
  hr = call(service, u"Encode2File", {text(argv[1])}, result);
  // A successful HRESULT alone is not enough: Encode2File reports a written file by returning the
  // long 1.
  bool written = SUCCEEDED(hr) && result.vt == VT_I4 && result.lVal == 1;
  if (!written) {
    VARIANT message;
    // A property get takes no arguments.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VariantInit(&message);
    service->Invoke(id_of(service, u"ErrorText"), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                    &message, nullptr, nullptr);
    if (message.vt == VT_BSTR)
      std::fprintf(stderr, "%s\n", utf8_from_utf16(bstr_view(message.bstrVal)).value_or("").c_str());
    VariantClear(&message);
  }
  // The workspace is freed before the last reference is released.
  call(service, u"FreeWorkspace", {}, result);
  service->Release();
  return written ? 0 : 1;
}
