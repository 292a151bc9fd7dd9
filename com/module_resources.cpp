/*
 * Embeds the module's resources as constant data and serves them through the platform's resource
 * calls. The resources are a type library in IDL text, a registry script, the project name string
 * and a version block. A table of entries is registered during static initialisation and then
 * looked up by id and type. module_resource_text returns a view straight into that data.
 * module_instance and module_file_path locate the module from the address of its own type library
 * text and cache what they find for the rest of the process.
 */
#include "com/module_resources.h"

#include <limits.h>

#include <cstring>
#include <string>
#include <vector>

#include <tresslin/identifiers.h>

#include "platform/kernel/resources.h"
#include "platform/kernel/version_info.h"

namespace {

// Resource 1, TYPELIB: the interface definition of the module.
constexpr char TYPE_LIBRARY[] = R"(// Tresslin 1.0 type library: the EncodeService class and its dual interface.
[uuid()" TRESSLIN_LIBID_TEXT R"(), version(1.0), lcid(1033), helpstring("Tresslin 1.0 Type Library")]
library TRESSLINLib
{
  importlib("stdole2.tlb");

  [object, uuid()" TRESSLIN_IID_TEXT R"(), dual, oleautomation,
   helpstring("IEncodeService Interface"), pointer_default(unique)]
  interface IEncodeService : IDispatch
  {
    [id(1), helpstring("method InitWorkspace")] HRESULT InitWorkspace([out, retval] long* pResult);
    [id(2), helpstring("method FreeWorkspace")] HRESULT FreeWorkspace([out, retval] long* pResult);
    [id(3), helpstring("method Encode2File")] HRESULT Encode2File([in] BSTR strImageFile, [out, retval] long* pResult);
    [propget, id(4), helpstring("property Symbology")] HRESULT Symbology([out, retval] short* pVal);
    [propput, id(4), helpstring("property Symbology")] HRESULT Symbology([in] short newVal);
    [propget, id(5), helpstring("property WhiteSpaceWidth")] HRESULT WhiteSpaceWidth([out, retval] short* pVal);
    [propput, id(5), helpstring("property WhiteSpaceWidth")] HRESULT WhiteSpaceWidth([in] short newVal);
    [propget, id(6), helpstring("property BorderWidth")] HRESULT BorderWidth([out, retval] short* pVal);
    [propput, id(6), helpstring("property BorderWidth")] HRESULT BorderWidth([in] short newVal);
    [propget, id(7), helpstring("property OutputOptions")] HRESULT OutputOptions([out, retval] short* pVal);
    [propput, id(7), helpstring("property OutputOptions")] HRESULT OutputOptions([in] short newVal);
    [propget, id(8), helpstring("property RotateAngle")] HRESULT RotateAngle([out, retval] short* pVal);
    [propput, id(8), helpstring("property RotateAngle")] HRESULT RotateAngle([in] short newVal);
    [propget, id(9), helpstring("property TextAlign")] HRESULT TextAlign([out, retval] long* pVal);
    [propput, id(9), helpstring("property TextAlign")] HRESULT TextAlign([in] long newVal);
    [propget, id(10), helpstring("property CharSize")] HRESULT CharSize([out, retval] short* pVal);
    [propput, id(10), helpstring("property CharSize")] HRESULT CharSize([in] short newVal);
    [propget, id(11), helpstring("property CharSet")] HRESULT CharSet([out, retval] BSTR* pVal);
    [propput, id(11), helpstring("property CharSet")] HRESULT CharSet([in] BSTR newVal);
    [propget, id(12), helpstring("property CodedText")] HRESULT CodedText([out, retval] BSTR* pVal);
    [propput, id(12), helpstring("property CodedText")] HRESULT CodedText([in] BSTR newVal);
    [propget, id(13), helpstring("property Prefix")] HRESULT Prefix([out, retval] BSTR* pVal);
    [propput, id(13), helpstring("property Prefix")] HRESULT Prefix([in] BSTR newVal);
    [propget, id(14), helpstring("property Surfix")] HRESULT Surfix([out, retval] BSTR* pVal);
    [propput, id(14), helpstring("property Surfix")] HRESULT Surfix([in] BSTR newVal);
    [propget, id(15), helpstring("property ForeColor")] HRESULT ForeColor([out, retval] OLE_COLOR* pVal);
    [propput, id(15), helpstring("property ForeColor")] HRESULT ForeColor([in] OLE_COLOR newVal);
    [propget, id(16), helpstring("property BackColor")] HRESULT BackColor([out, retval] OLE_COLOR* pVal);
    [propput, id(16), helpstring("property BackColor")] HRESULT BackColor([in] OLE_COLOR newVal);
    [propget, id(17), helpstring("property ErrorText")] HRESULT ErrorText([out, retval] BSTR* pVal);
    [propget, id(18), helpstring("property BarHeight")] HRESULT BarHeight([out, retval] short* pVal);
    [propput, id(18), helpstring("property BarHeight")] HRESULT BarHeight([in] short newVal);
    [propget, id(19), helpstring("property ModuleWidth")] HRESULT ModuleWidth([out, retval] short* pVal);
    [propput, id(19), helpstring("property ModuleWidth")] HRESULT ModuleWidth([in] short newVal);
    [propget, id(20), helpstring("property Resolution")] HRESULT Resolution([out, retval] short* pVal);
    [propput, id(20), helpstring("property Resolution")] HRESULT Resolution([in] short newVal);
    [propget, id(21), helpstring("property TransparentBack")] HRESULT TransparentBack([out, retval] VARIANT_BOOL* pVal);
    [propput, id(21), helpstring("property TransparentBack")] HRESULT TransparentBack([in] VARIANT_BOOL newVal);
    [propget, id(22), helpstring("property RetailLayout")] HRESULT RetailLayout([out, retval] VARIANT_BOOL* pVal);
    [propput, id(22), helpstring("property RetailLayout")] HRESULT RetailLayout([in] VARIANT_BOOL newVal);
    [propget, id(23), helpstring("property Gs1")] HRESULT Gs1([out, retval] VARIANT_BOOL* pVal);
    [propput, id(23), helpstring("property Gs1")] HRESULT Gs1([in] VARIANT_BOOL newVal);
    [propget, id(24), helpstring("property ErrorCorrection")] HRESULT ErrorCorrection([out, retval] short* pVal);
    [propput, id(24), helpstring("property ErrorCorrection")] HRESULT ErrorCorrection([in] short newVal);
    [propget, id(25), helpstring("property SymbolVersion")] HRESULT SymbolVersion([out, retval] short* pVal);
    [propput, id(25), helpstring("property SymbolVersion")] HRESULT SymbolVersion([in] short newVal);
    [propget, id(26), helpstring("property Mask")] HRESULT Mask([out, retval] short* pVal);
    [propput, id(26), helpstring("property Mask")] HRESULT Mask([in] short newVal);
    [propget, id(27), helpstring("property Eci")] HRESULT Eci([out, retval] long* pVal);
    [propput, id(27), helpstring("property Eci")] HRESULT Eci([in] long newVal);
    [propget, id(28), helpstring("property NoBoost")] HRESULT NoBoost([out, retval] VARIANT_BOOL* pVal);
    [propput, id(28), helpstring("property NoBoost")] HRESULT NoBoost([in] VARIANT_BOOL newVal);
    [propget, id(29), helpstring("property Rows")] HRESULT Rows([out, retval] short* pVal);
    [propput, id(29), helpstring("property Rows")] HRESULT Rows([in] short newVal);
    [propget, id(30), helpstring("property Columns")] HRESULT Columns([out, retval] short* pVal);
    [propput, id(30), helpstring("property Columns")] HRESULT Columns([in] short newVal);
    [propget, id(31), helpstring("property Shape")] HRESULT Shape([out, retval] short* pVal);
    [propput, id(31), helpstring("property Shape")] HRESULT Shape([in] short newVal);
    [propget, id(32), helpstring("property Dmre")] HRESULT Dmre([out, retval] VARIANT_BOOL* pVal);
    [propput, id(32), helpstring("property Dmre")] HRESULT Dmre([in] VARIANT_BOOL newVal);
    [propget, id(33), helpstring("property RowHeight")] HRESULT RowHeight([out, retval] short* pVal);
    [propput, id(33), helpstring("property RowHeight")] HRESULT RowHeight([in] short newVal);
    [propget, id(34), helpstring("property Mode")] HRESULT Mode([out, retval] short* pVal);
    [propput, id(34), helpstring("property Mode")] HRESULT Mode([in] short newVal);
    [propget, id(35), helpstring("property Primary")] HRESULT Primary([out, retval] BSTR* pVal);
    [propput, id(35), helpstring("property Primary")] HRESULT Primary([in] BSTR newVal);
    [propget, id(36), helpstring("property Layers")] HRESULT Layers([out, retval] short* pVal);
    [propput, id(36), helpstring("property Layers")] HRESULT Layers([in] short newVal);
    [propget, id(37), helpstring("property Form")] HRESULT Form([out, retval] short* pVal);
    [propput, id(37), helpstring("property Form")] HRESULT Form([in] short newVal);
    [propget, id(38), helpstring("property Segments")] HRESULT Segments([out, retval] short* pVal);
    [propput, id(38), helpstring("property Segments")] HRESULT Segments([in] short newVal);
  };

  [uuid()" TRESSLIN_CLSID_TEXT R"(), helpstring("EncodeService Class")]
  coclass EncodeService
  {
    [default] interface IEncodeService;
  };
};
)";

// Resource 102, REGISTRY: the keys registration writes under HKEY_CLASSES_ROOT.
constexpr char REGISTRY_SCRIPT[] = R"(HKCR
{
  Tresslin.EncodeService.1 = s 'EncodeService Class'
  {
    CLSID = s '{)" TRESSLIN_CLSID_TEXT R"(}'
  }
  Tresslin.EncodeService = s 'EncodeService Class'
  {
    CLSID = s '{)" TRESSLIN_CLSID_TEXT R"(}'
    CurVer = s 'Tresslin.EncodeService.1'
  }
  NoRemove CLSID
  {
    ForceRemove {)" TRESSLIN_CLSID_TEXT R"(} = s 'EncodeService Class'
    {
      ProgID = s 'Tresslin.EncodeService.1'
      VersionIndependentProgID = s 'Tresslin.EncodeService'
      ForceRemove 'Programmable'
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
      'TypeLib' = s '{)" TRESSLIN_LIBID_TEXT R"(}'
    }
  }
}
)";

// Stored with its terminating zero counted, unlike the two text resources; its table entry's size
// includes that byte.
constexpr char PROJECT_NAME[] = "Tresslin";

// Built on the first call and kept for the process, so the data pointer stored in the resource
// table stays valid.
const std::vector<BYTE>& version_resource() {
  // A fixed description: the numeric version, two identifiers for the string table, then the
  // string pairs written into the block, with CompanyName among them holding an empty value.
  static const std::vector<BYTE> block = build_version_resource({
      {1, 5, 0, 1},
      0x0409,
      0x04B0,
      {{"CompanyName", ""},
       {"FileDescription", "Tresslin Module"},
       {"FileVersion", "1, 5, 0, 1"},
       {"InternalName", "Tresslin"},
       {"OriginalFilename", "libtresslin.so"},
       {"ProductName", "Tresslin Module"},
       {"ProductVersion", "1, 5, 0, 1"}},
  });
  return block;
}

// The array is static and filled once, at the first call; later calls return the same entries.
const ResourceEntry* list_resources(std::size_t* count) {
  // The type library and registry sizes exclude the literal's terminating zero. In both texts the
  // GUIDs are spliced in from macros at compile time. In the type library, each property's propget
  // and propput share one dispatch id, and ErrorText has only a getter. The registry script writes
  // a versioned and a version-independent ProgID, the class entry with its server path and
  // apartment threading, and the type library id. %MODULE% is a placeholder that
  // update_registration fills with the module's file path.
  static const ResourceEntry entries[] = {
      {RT_TYPELIB, MAKEINTRESOURCE(IDR_TYPELIB), TYPE_LIBRARY, sizeof TYPE_LIBRARY - 1},
      {RT_REGISTRY, MAKEINTRESOURCE(IDR_ENCODESERVICE), REGISTRY_SCRIPT, sizeof REGISTRY_SCRIPT - 1},
      {RT_STRING, MAKEINTRESOURCE(IDS_PROJNAME), PROJECT_NAME, sizeof PROJECT_NAME},
      {RT_VERSION, MAKEINTRESOURCE(IDR_VERSION), version_resource().data(),
       static_cast<DWORD>(version_resource().size())},
  };
  *count = sizeof entries / sizeof entries[0];
  // count must point to writable storage; it receives the number of entries, four here.
  return entries;
}

// Makes the table known when the module is loaded; the table itself is
// built at the first lookup.
[[maybe_unused]] const bool resources_registered = (register_module_resources(TYPE_LIBRARY, list_resources), true);

}  // namespace

HMODULE module_instance() {
  // The handle is found from the address of TYPE_LIBRARY, which lies in this module, and is cached
  // after the first call.
  static const HMODULE instance = module_handle_of(TYPE_LIBRARY);
  return instance;
}

const char* module_file_path() {
  static const std::string path = [] {
    // PATH_MAX bounds the buffer. The resulting string is cached, so the returned pointer stays
    // valid for the life of the process.
    char buffer[PATH_MAX];
    return std::string(module_path_of(module_instance(), buffer, sizeof buffer));
  }();
  return path.c_str();
}

// Lookups go by numeric id and type. The view's length is the entry's recorded size, so the two
// text resources come without their terminating zero while the project name includes it.
std::string_view module_resource_text(WORD id, const char* type) {
  HMODULE module = module_instance();
  HRSRC resource = FindResourceA(module, MAKEINTRESOURCE(id), type);
  // A missing id or type gives an empty view, which module_type_library and update_registration
  // treat as failure.
  if (resource == nullptr) return {};
  const void* data = LockResource(LoadResource(module, resource));
  // The view refers to the resource data's own address rather than to a copy made here.
  return {static_cast<const char*>(data), SizeofResource(module, resource)};
}
