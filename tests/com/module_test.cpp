// The module: exports, resources, registration, class object, unload rule,
// interface map and aggregation.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "com/encode_service.h"
#include "com/module_resources.h"
#include "platform/com/objbase.h"
#include "platform/com/registry.h"
#include "platform/com/typelib.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/version_info.h"
#include "tests/com/automation.h"
#include "tests/platform/com/temporary_registry.h"

namespace {

using ModuleRegistration = TemporaryRegistry;

// Registry path of the class key, built by literal concatenation with the CLSID text inside
// braces; the registration test appends subkey names to it.
const std::string CLSID_KEY = "CLSID\\{" TRESSLIN_CLSID_TEXT "}";

// Wraps registry_string for keys under HKEY_CLASSES_ROOT; the tests leave name null for a key's
// unnamed value and pass ThreadingModel for the one named value they check.
std::optional<std::string> value_of(const std::string& key, const char* name = nullptr) {
  return registry_string(HKEY_CLASSES_ROOT, key.c_str(), name);
}

// Tells whether a key under HKEY_CLASSES_ROOT opens for reading, closing the handle at once so
// repeated checks leak none; used where a key holds no value to compare, such as Programmable, and
// to show keys are gone after unregistration.
bool key_exists(const std::string& name) {
  HKEY key;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// The module is loaded by path with RTLD_NOW, so unresolved symbols fail here, and RTLD_LOCAL, so
// its names stay out of the global scope; each of the four entry points must then be found by its
// plain, unmangled name.
TEST(Module, ExportsItsFourEntryPointsByName) {
  void* module = dlopen(TRESSLIN_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  for (const char* name : {"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer"})
    EXPECT_NE(dlsym(module, name), nullptr) << name;
  dlclose(module);
}

TEST(Module, CarriesItsNameVersionScriptAndTypeLibraryAsResources) {
  HMODULE module = module_instance();
  char name[32];
  // LoadStringA returns the copied length without the terminator, so 8 means the whole
  // eight-character project name fitted the 32-byte buffer.
  EXPECT_EQ(LoadStringA(module, IDS_PROJNAME, name, sizeof name), 8);
  EXPECT_STREQ(name, "Tresslin");

  HRSRC version = FindResourceA(module, MAKEINTRESOURCE(IDR_VERSION), RT_VERSION);
  ASSERT_NE(version, nullptr);
  const void* block = LockResource(LoadResource(module, version));
  const void* value;
  UINT length;
  // VerQueryValue with the root path returns the fixed-size block at the start of the version
  // resource.
  ASSERT_TRUE(VerQueryValue(block, "\\", &value, &length));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
  // The fixed block keeps each version as two 32-bit words of two 16-bit parts, high part first,
  // so 0x00010005 in the MS word reads as 1.5 and 0x00000001 in the LS word as 0.1, giving
  // 1.5.0.1.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010005u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010005u);
  ASSERT_TRUE(VerQueryValue(block, "\\StringFileInfo\\040904B0\\FileDescription", &value, &length));
  // String values in the version resource are UTF-16, so the returned pointer is read as char16_t
  // text up to its terminator.
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(value)), u"Tresslin Module");
  // An unknown string name must fail rather than return an empty value.
  EXPECT_FALSE(VerQueryValue(block, "\\StringFileInfo\\040904B0\\Nothing", &value, &length));

  // The registration script must keep the %MODULE% placeholder, which registration replaces by the
  // module path, and name both the class and the type library GUIDs in their string form.
  std::string_view script = module_resource_text(IDR_ENCODESERVICE, RT_REGISTRY);
  EXPECT_NE(script.find("%MODULE%"), std::string_view::npos);
  EXPECT_NE(script.find(guid_to_string(CLSID_EncodeService)), std::string_view::npos);
  EXPECT_NE(script.find(guid_to_string(LIBID_TRESSLINLib)), std::string_view::npos);
  // Finding the type library by the literal type name and by RT_TYPELIB must give the same handle,
  // so either spelling reaches one resource.
  EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCE(IDR_TYPELIB), "typelib"),
            FindResourceA(module, MAKEINTRESOURCE(IDR_TYPELIB), RT_TYPELIB));
}

TEST(Module, TypeLibraryDescribesTheClassAndEveryMember) {
  std::unique_ptr<TypeLibrary> library;
  std::string error;
  // The library is parsed from the module's own resource; on failure the parser's error text is
  // printed with the assertion.
  ASSERT_EQ(TypeLibrary::Load(module_resource_text(IDR_TYPELIB, RT_TYPELIB), library, &error), S_OK) << error;
  const LibraryInfo& info = library->info();
  EXPECT_EQ(info.name, "TRESSLINLib");
  EXPECT_EQ(info.libid, LIBID_TRESSLINLib);
  EXPECT_EQ(info.major_version, 1);
  EXPECT_EQ(info.minor_version, 0);
  EXPECT_EQ(info.lcid, 1033u);
  EXPECT_EQ(info.help, "Tresslin 1.0 Type Library");
  EXPECT_EQ(info.imports, std::vector<std::string>{"stdole2.tlb"});
  ASSERT_EQ(info.coclasses.size(), 1u);
  EXPECT_EQ(info.coclasses[0].name, "EncodeService");
  EXPECT_EQ(info.coclasses[0].clsid, CLSID_EncodeService);
  EXPECT_EQ(info.coclasses[0].help, "EncodeService Class");
  EXPECT_EQ(info.coclasses[0].default_interface, "IEncodeService");
  ASSERT_EQ(info.interfaces.size(), 1u);
  const InterfaceInfo& service = info.interfaces[0];
  EXPECT_EQ(service.iid, IID_IEncodeService);
  EXPECT_EQ(service.help, "IEncodeService Interface");
  // The interface must be dual, so it is reachable both by dispatch identifiers and by the vtable
  // slots the VirtualTable test calls directly.
  EXPECT_TRUE(service.flags & TYPEFLAG_FDUAL);

  // Expected members in declaration order: name, dispatch identifier, kind, and the type the last
  // parameter of each of its functions must have, getter and setter alike.
  struct Member {
    const char* name;
    MEMBERID id;
    const char* kind;
    VARTYPE type;
  } members[] = {
      {"InitWorkspace", 1, "method", VT_I4},    {"FreeWorkspace", 2, "method", VT_I4},
      {"Encode2File", 3, "method", VT_I4},      {"Symbology", 4, "property", VT_I2},
      {"WhiteSpaceWidth", 5, "property", VT_I2}, {"BorderWidth", 6, "property", VT_I2},
      {"OutputOptions", 7, "property", VT_I2},  {"RotateAngle", 8, "property", VT_I2},
      {"TextAlign", 9, "property", VT_I4},      {"CharSize", 10, "property", VT_I2},
      {"CharSet", 11, "property", VT_BSTR},     {"CodedText", 12, "property", VT_BSTR},
      {"Prefix", 13, "property", VT_BSTR},      {"Surfix", 14, "property", VT_BSTR},
      {"ForeColor", 15, "property", VT_UI4},    {"BackColor", 16, "property", VT_UI4},
      {"ErrorText", 17, "read-only", VT_BSTR},  {"BarHeight", 18, "property", VT_I2},
      {"ModuleWidth", 19, "property", VT_I2},   {"Resolution", 20, "property", VT_I2},
      {"TransparentBack", 21, "property", VT_BOOL}, {"RetailLayout", 22, "property", VT_BOOL},
      {"Gs1", 23, "property", VT_BOOL},         {"ErrorCorrection", 24, "property", VT_I2},
      {"SymbolVersion", 25, "property", VT_I2}, {"Mask", 26, "property", VT_I2},
      {"Eci", 27, "property", VT_I4},           {"NoBoost", 28, "property", VT_BOOL},
      {"Rows", 29, "property", VT_I2},          {"Columns", 30, "property", VT_I2},
      {"Shape", 31, "property", VT_I2},         {"Dmre", 32, "property", VT_BOOL},
      {"RowHeight", 33, "property", VT_I2},     {"Mode", 34, "property", VT_I2},
      {"Primary", 35, "property", VT_BSTR},     {"Layers", 36, "property", VT_I2},
      {"Form", 37, "property", VT_I2},          {"Segments", 38, "property", VT_I2},
  };
  // Slots: IUnknown and IDispatch take 7; then each method one, each
  // property a get and a put, ErrorText a get only.
  int slot = 7;
  // function indexes service.functions, which holds one entry per vtable function, so a property
  // advances it twice, get before put.
  std::size_t function = 0;
  for (const Member& m : members) {
    std::string kind = m.kind;
    // Only kind property takes two functions; method and read-only take one each, and read-only is
    // checked as a getter because k stays 0.
    int slots = kind == "property" ? 2 : 1;
    for (int k = 0; k < slots; ++k, ++slot, ++function) {
      // Asserting the bound before indexing stops the loop on a short table instead of reading
      // past its end.
      ASSERT_LT(function, service.functions.size());
      const FunctionInfo& f = service.functions[function];
      EXPECT_EQ(f.name, m.name);
      EXPECT_EQ(f.id, m.id) << m.name;
      EXPECT_EQ(f.slot, slot) << m.name;
      // Help strings follow one pattern: method plus the name, or property plus the name for
      // getter, setter and the read-only member alike.
      EXPECT_EQ(f.help, (kind == "method" ? "method " : "property ") + std::string(m.name));
      INVOKEKIND expected = kind == "method" ? INVOKE_FUNC : k == 0 ? INVOKE_PROPERTYGET : INVOKE_PROPERTYPUT;
      EXPECT_EQ(f.kind, expected) << m.name;
      ASSERT_FALSE(f.parameters.empty());
      EXPECT_EQ(f.parameters.back().type, m.type) << m.name;
    }
  }
  // The table must end exactly where the members end: 3 methods, 34 properties times two and 1
  // read-only getter make 72 functions, and 7 plus 72 gives slot 79.
  EXPECT_EQ(function, service.functions.size());
  EXPECT_EQ(slot, 79);
}

TEST_F(ModuleRegistration, RegistersTheScriptsKeysAndRemovesThemAgain) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  std::string clsid = "{" TRESSLIN_CLSID_TEXT "}";
  // The versioned and the version-independent ProgID both map to the class, and CurVer links the
  // latter to the former.
  EXPECT_EQ(value_of("Tresslin.EncodeService.1"), "EncodeService Class");
  EXPECT_EQ(value_of("Tresslin.EncodeService.1\\CLSID"), clsid);
  EXPECT_EQ(value_of("Tresslin.EncodeService"), "EncodeService Class");
  EXPECT_EQ(value_of("Tresslin.EncodeService\\CLSID"), clsid);
  EXPECT_EQ(value_of("Tresslin.EncodeService\\CurVer"), "Tresslin.EncodeService.1");
  EXPECT_EQ(value_of(CLSID_KEY), "EncodeService Class");
  EXPECT_EQ(value_of(CLSID_KEY + "\\ProgID"), "Tresslin.EncodeService.1");
  EXPECT_EQ(value_of(CLSID_KEY + "\\VersionIndependentProgID"), "Tresslin.EncodeService");
  EXPECT_TRUE(key_exists(CLSID_KEY + "\\Programmable"));
  // InprocServer32 must hold the module's own file path, the placeholder in the script having been
  // replaced.
  EXPECT_EQ(value_of(CLSID_KEY + "\\InprocServer32"), module_file_path());
  EXPECT_EQ(value_of(CLSID_KEY + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(value_of(CLSID_KEY + "\\TypeLib"), "{" TRESSLIN_LIBID_TEXT "}");
  std::string typelib = "TypeLib\\{" TRESSLIN_LIBID_TEXT "}\\1.0";
  EXPECT_EQ(value_of(typelib), "Tresslin 1.0 Type Library");
  // The type library is registered under version 1.0, locale key 409 and win64, pointing at the
  // module itself, which carries the library as a resource.
  EXPECT_EQ(value_of(typelib + "\\409\\win64"), module_file_path());
  std::string interface_key = "Interface\\{" TRESSLIN_IID_TEXT "}";
  EXPECT_EQ(value_of(interface_key), "IEncodeService");
  EXPECT_EQ(value_of(interface_key + "\\TypeLib"), "{" TRESSLIN_LIBID_TEXT "}");

  CLSID found;
  ASSERT_EQ(CLSIDFromProgID(u"Tresslin.EncodeService", &found), S_OK);
  EXPECT_EQ(found, CLSID_EncodeService);
  // ProgID lookup ignores case: the lowercase versioned name resolves to the same class.
  ASSERT_EQ(CLSIDFromProgID(u"tresslin.encodeservice.1", &found), S_OK);
  EXPECT_EQ(found, CLSID_EncodeService);
  EXPECT_EQ(DllRegisterServer(), S_OK) << "registering again replaces the keys";

  ASSERT_EQ(DllUnregisterServer(), S_OK);
  // Unregistration removes every key it wrote, including the whole TypeLib GUID key rather than
  // only its 1.0 subkey.
  for (const std::string& gone : {std::string("Tresslin.EncodeService"), std::string("Tresslin.EncodeService.1"),
                                  CLSID_KEY, std::string("TypeLib\\{" TRESSLIN_LIBID_TEXT "}"), interface_key})
    EXPECT_FALSE(key_exists(gone)) << gone;
  // The shared CLSID root must survive; only the class's own subkey goes.
  EXPECT_TRUE(key_exists("CLSID"));
  EXPECT_EQ(CLSIDFromProgID(u"Tresslin.EncodeService", &found), CO_E_CLASSSTRING);
}

TEST_F(ModuleRegistration, HostsCreateTheObjectByProgIDThroughTheRegistry) {
  // register_module with true registers the module at this path; the same call with false at the
  // end unregisters it, after which creation fails.
  ASSERT_EQ(register_module(TRESSLIN_MODULE, true), S_OK);
  CLSID clsid;
  // The ProgID is handed to CLSIDFromString, which must resolve it through the keys just written.
  ASSERT_EQ(CLSIDFromString(u"Tresslin.EncodeService", &clsid), S_OK);
  IDispatch* object = nullptr;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&object)),
            S_OK);
  // Automation drives the object by member name through IDispatch; after InitWorkspace,
  // WhiteSpaceWidth reads 20.
  Automation service(object);
  EXPECT_EQ(service.call_number(u"InitWorkspace"), 1);
  EXPECT_EQ(service.number(u"WhiteSpaceWidth"), 20);
  object->Release();
  // With the only object released, the library may be freed; the next creation must then load it
  // again from the InprocServer32 path.
  CoFreeUnusedLibraries();
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&object)),
            S_OK)
      << "a freed library is loaded again";
  object->Release();
  // Only an in-process server is registered, so asking for a local server finds no class.
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&object)),
            REGDB_E_CLASSNOTREG);
  ASSERT_EQ(register_module(TRESSLIN_MODULE, false), S_OK);
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&object)),
            REGDB_E_CLASSNOTREG);
}

TEST(ClassObject, IsCachedAndLocksTheModuleWhileHeld) {
  // The test starts with no lock held, so earlier tests must have released every object and class
  // object they obtained.
  ASSERT_EQ(DllCanUnloadNow(), S_OK);
  IClassFactory* first = nullptr;
  IClassFactory* second = nullptr;
  // Holding the class object counts as a module lock, so the module may not unload.
  ASSERT_EQ(DllGetClassObject(CLSID_EncodeService, IID_IClassFactory, reinterpret_cast<void**>(&first)), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  // The class object is cached: asking again, even for IUnknown, returns the same pointer with
  // another reference, and the module stays locked until both are released.
  ASSERT_EQ(DllGetClassObject(CLSID_EncodeService, IID_IUnknown, reinterpret_cast<void**>(&second)), S_OK);
  EXPECT_EQ(first, second);
  second->Release();
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  first->Release();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);

  // The out pointer starts non-null so the test can see a refused request write nullptr into it.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(DllGetClassObject(CLSID_EncodeService, IID_IDispatch, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  // An unknown class GUID, here IID_IUnknown, gets CLASS_E_CLASSNOTAVAILABLE, and a null out
  // pointer gets E_POINTER.
  EXPECT_EQ(DllGetClassObject(IID_IUnknown, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(DllGetClassObject(CLSID_EncodeService, IID_IClassFactory, nullptr), E_POINTER);

  ASSERT_EQ(DllGetClassObject(CLSID_EncodeService, IID_IClassFactory, reinterpret_cast<void**>(&first)), S_OK);
  // LockServer holds the module past the release of the class object, until the matching
  // LockServer(FALSE).
  first->LockServer(TRUE);
  first->Release();
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  first->LockServer(FALSE);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST(ClassObject, EveryLiveObjectLocksTheModule) {
  // Objects made directly, without the class factory, still each add one to the module lock count.
  IEncodeService* one = new_encode_service();
  IEncodeService* two = new_encode_service();
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(module_lock_count(), 2);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  one->Release();
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  two->Release();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST(InterfaceMap, AnswersInItsOrderWithOneIdentity) {
  IEncodeService* service = new_encode_service();
  ASSERT_NE(service, nullptr);
  void* dispatch = nullptr;
  void* unknown = nullptr;
  void* errors = nullptr;
  void* other = reinterpret_cast<void*>(1);
  // Each successful QueryInterface adds a reference; the loop below releases all four, after which
  // Release on service returning 0 shows the count came back to its starting 1.
  ASSERT_EQ(service->QueryInterface(IID_IDispatch, &dispatch), S_OK);
  ASSERT_EQ(service->QueryInterface(IID_IUnknown, &unknown), S_OK);
  ASSERT_EQ(service->QueryInterface(IID_ISupportErrorInfo, &errors), S_OK);
  // IDispatch and IUnknown answer with the object's main pointer, while ISupportErrorInfo answers
  // with a different pointer, a separate vtable of the same object.
  EXPECT_EQ(dispatch, service);
  EXPECT_EQ(unknown, service) << "IUnknown is the first entry";
  EXPECT_NE(errors, static_cast<void*>(service));
  // A refused interface returns E_NOINTERFACE and clears the out pointer, which was preset to 1 to
  // make that visible.
  EXPECT_EQ(service->QueryInterface(IID_IClassFactory, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  auto* error_info = static_cast<ISupportErrorInfo*>(errors);
  // Error information is supported for IEncodeService only; IDispatch gets S_FALSE.
  EXPECT_EQ(error_info->InterfaceSupportsErrorInfo(IID_IEncodeService), S_OK);
  EXPECT_EQ(error_info->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
  void* back = nullptr;
  // Asking the error-info pointer for IUnknown returns the main pointer, so all interfaces share
  // one identity.
  ASSERT_EQ(error_info->QueryInterface(IID_IUnknown, &back), S_OK);
  EXPECT_EQ(back, service);
  for (void* p : {dispatch, unknown, errors, back}) static_cast<IUnknown*>(p)->Release();
  EXPECT_EQ(service->Release(), 0u);
}

// An outer object that aggregates EncodeService and counts the calls its
// inner object delegates.
class Outer final : public IUnknown {
 public:
  // The inner object's own, non-delegating IUnknown, filled in by CreateInstance; every
  // QueryInterface for anything but IUnknown forwards to it, so it must be set first.
  IUnknown* inner = nullptr;
  // Starts at 1 for the stack object; Release only counts down and never deletes, so the test can
  // read the count at any point.
  ULONG references = 1;
  // Answers IUnknown itself and hands every other request to the inner object, which adds the
  // reference on the interface it returns.
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown) {
      *object = this;
      AddRef();
      return S_OK;
    }
    return inner->QueryInterface(riid, object);
  }
  ULONG AddRef() override { return ++references; }
  ULONG Release() override { return --references; }
};

TEST(Aggregation, InterfacesOfTheInnerObjectDelegateToTheOuter) {
  IClassFactory* factory = nullptr;
  ASSERT_EQ(DllGetClassObject(CLSID_EncodeService, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  Outer outer;
  void* refused = reinterpret_cast<void*>(1);
  // With an outer object only IUnknown may be requested; asking for IEncodeService fails with
  // CLASS_E_NOAGGREGATION and nulls the preset out pointer.
  EXPECT_EQ(factory->CreateInstance(&outer, IID_IEncodeService, &refused), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(refused, nullptr);
  ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)), S_OK);
  factory->Release();
  EXPECT_EQ(outer.references, 1u) << "the inner unknown does not reference the outer";

  IEncodeService* service = nullptr;
  // The interface from the inner object delegates AddRef to the outer, so the outer's count rises
  // from 1 to 2.
  ASSERT_EQ(outer.QueryInterface(IID_IEncodeService, reinterpret_cast<void**>(&service)), S_OK);
  EXPECT_EQ(outer.references, 2u);
  void* identity = nullptr;
  // QueryInterface on the inner interface delegates too, returns the outer and raises its count to
  // 3.
  ASSERT_EQ(service->QueryInterface(IID_IUnknown, &identity), S_OK);
  EXPECT_EQ(identity, &outer);
  // These two releases undo the AddRefs of the identity query and the IEncodeService query, both
  // counted on the outer, bringing it from 3 back to 1.
  outer.Release();
  service->Release();
  EXPECT_EQ(outer.references, 1u);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "the inner object is alive";
  // Releasing the inner IUnknown, the one reference CreateInstance handed out, destroys the inner
  // object and lifts its module lock.
  EXPECT_EQ(outer.inner->Release(), 0u);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

// Reads the object's first pointer as a table of function pointers and returns entry index cast to
// the requested type; callers pass the object again as the first argument, as a C client calling
// through the vtable would.
template <typename Function>
Function slot(void* object, int index) {
  return reinterpret_cast<Function>((*static_cast<void***>(object))[index]);
}

TEST(VirtualTable, AClientOfFunctionPointersReachesEveryMemberByItsSlot) {
  IEncodeService* service = new_encode_service();
  ASSERT_NE(service, nullptr);
  LONG result = 0;
  // Slots follow the type library's order: 7 is InitWorkspace; Symbology's get and put are 10 and
  // 11, TextAlign's 20 and 21, BackColor's 34 and 35, and ErrorText's getter 36.
  ASSERT_EQ(slot<HRESULT (*)(void*, LONG*)>(service, 7)(service, &result), S_OK);  // InitWorkspace
  EXPECT_EQ(result, 1);
  // A put followed by a get through raw slots shows each value round-trips, including a negative
  // SHORT.
  ASSERT_EQ(slot<HRESULT (*)(void*, SHORT)>(service, 11)(service, -5), S_OK);  // put_Symbology
  SHORT symbology = 0;
  ASSERT_EQ(slot<HRESULT (*)(void*, SHORT*)>(service, 10)(service, &symbology), S_OK);
  EXPECT_EQ(symbology, -5);
  ASSERT_EQ(slot<HRESULT (*)(void*, LONG)>(service, 21)(service, 0x25), S_OK);  // put_TextAlign
  LONG align = 0;
  ASSERT_EQ(slot<HRESULT (*)(void*, LONG*)>(service, 20)(service, &align), S_OK);
  EXPECT_EQ(align, 0x25);
  ASSERT_EQ(slot<HRESULT (*)(void*, OLE_COLOR)>(service, 35)(service, 0x00123456), S_OK);  // put_BackColor
  OLE_COLOR colour = 0;
  ASSERT_EQ(slot<HRESULT (*)(void*, OLE_COLOR*)>(service, 34)(service, &colour), S_OK);
  EXPECT_EQ(colour, 0x00123456u);
  BSTR text = nullptr;
  ASSERT_EQ(slot<HRESULT (*)(void*, BSTR*)>(service, 36)(service, &text), S_OK);  // get_ErrorText
  // ErrorText is empty after InitWorkspace; the caller frees the BSTR the getter returned.
  EXPECT_EQ(bstr_view(text), u"");
  SysFreeString(text);
  // Slot 2 is Release; returning 0 shows this was the only reference.
  EXPECT_EQ(slot<ULONG (*)(void*)>(service, 2)(service), 0u);  // Release
}

}  // namespace
