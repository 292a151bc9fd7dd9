// Automation interfaces: IDispatch with its parameter block, and a minimal
// ITypeInfo. ITypeInfo keeps every slot of the platform's table in order;
// this runtime fills in what describing and invoking a dual interface needs
// (type attributes, function descriptions, names, documentation, invocation)
// and answers E_NOTIMPL for the rest.
#pragma once

#include <tresslin/com/com_types.h>
#include <tresslin/com/unknwn.h>
#include <tresslin/com/variant.h>

// MEMBERID_NIL shares this value and marks "no member", for instance the type itself in
// GetDocumentation.
constexpr DISPID DISPID_UNKNOWN = -1;
// The default member, invoked when a caller names the object itself.
constexpr DISPID DISPID_VALUE = 0;
// Placed in rgdispidNamedArgs to mark the argument that carries the new value of a property put.
constexpr DISPID DISPID_PROPERTYPUT = -3;
constexpr MEMBERID MEMBERID_NIL = DISPID_UNKNOWN;

// IDispatch::Invoke flags.
constexpr WORD DISPATCH_METHOD = 0x1;
// These are bits; callers may combine DISPATCH_METHOD with DISPATCH_PROPERTYGET when a name could
// be either.
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

// Named arguments occupy the start of rgvarg, with rgdispidNamedArgs[i] naming rgvarg[i]; the
// positional ones follow.
struct DISPPARAMS {
  VARIANTARG* rgvarg;  // arguments in reverse order: the last one first
  DISPID* rgdispidNamedArgs;
  // Counts every argument, named ones included. For f(a, b, c) with none named, cArgs is 3,
  // rgvarg[0] is c and rgvarg[2] is a.
  UINT cArgs;
  UINT cNamedArgs;
};

// Filled by Invoke when it returns DISP_E_EXCEPTION; the caller owns the BSTRs and frees them with
// SysFreeString.
struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  // When non-null, the caller calls it to fill in the remaining fields.
  HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
  // Either wCode or scode carries the error, and the other stays zero.
  SCODE scode;
};

// The enumerators count up from 0, so their order is their value and must not change.
enum TYPEKIND : INT {
  TKIND_ENUM = 0,
  TKIND_RECORD,
  TKIND_MODULE,
  TKIND_INTERFACE,
  TKIND_DISPATCH,
  TKIND_COCLASS,
  TKIND_ALIAS,
  TKIND_UNION,
};

enum FUNCKIND : INT { FUNC_VIRTUAL = 0, FUNC_PUREVIRTUAL, FUNC_NONVIRTUAL, FUNC_STATIC, FUNC_DISPATCH };

// Each value equals the DISPATCH_ flag of the same kind, for example INVOKE_PROPERTYGET and
// DISPATCH_PROPERTYGET are both 2.
enum INVOKEKIND : INT {
  INVOKE_FUNC = 1,
  INVOKE_PROPERTYGET = 2,
  INVOKE_PROPERTYPUT = 4,
  INVOKE_PROPERTYPUTREF = 8,
};

enum CALLCONV : INT { CC_FASTCALL = 0, CC_CDECL = 1, CC_STDCALL = 4 };

// Bits that combine: an [out, retval] parameter has PARAMFLAG_FOUT | PARAMFLAG_FRETVAL, which is
// 0xA.
constexpr USHORT PARAMFLAG_NONE = 0x0;
constexpr USHORT PARAMFLAG_FIN = 0x1;
constexpr USHORT PARAMFLAG_FOUT = 0x2;
constexpr USHORT PARAMFLAG_FLCID = 0x4;
constexpr USHORT PARAMFLAG_FRETVAL = 0x8;
constexpr USHORT PARAMFLAG_FOPT = 0x10;

// Bits for TYPEATTR::wTypeFlags; TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION, for instance, is 0x140.
constexpr WORD TYPEFLAG_FAPPOBJECT = 0x1;
constexpr WORD TYPEFLAG_FCANCREATE = 0x2;
constexpr WORD TYPEFLAG_FHIDDEN = 0x10;
constexpr WORD TYPEFLAG_FDUAL = 0x40;
constexpr WORD TYPEFLAG_FNONEXTENSIBLE = 0x80;
constexpr WORD TYPEFLAG_FOLEAUTOMATION = 0x100;
constexpr WORD TYPEFLAG_FDISPATCHABLE = 0x1000;

// vt selects the valid union member: lptdesc for VT_PTR, hreftype for a user-defined type and
// lpadesc for a C array.
struct TYPEDESC {
  union {
    TYPEDESC* lptdesc;  // VT_PTR: the type pointed at
    void* lpadesc;
    HREFTYPE hreftype;
  };
  VARTYPE vt;
};

struct IDLDESC {
  ULONG_PTR dwReserved;
  USHORT wIDLFlags;
};

struct PARAMDESC {
  void* pparamdescex;
  USHORT wParamFlags;
};

// paramdesc describes a parameter and idldesc a return value; both share one storage.
struct ELEMDESC {
  TYPEDESC tdesc;
  union {
    IDLDESC idldesc;
    PARAMDESC paramdesc;
  };
};

// Obtained from GetTypeAttr and given back through ReleaseTypeAttr. cbSizeVft is in bytes: an
// interface derived from IDispatch with no methods of its own has 7 slots, so 56 bytes on x86-64.
struct TYPEATTR {
  GUID guid;
  LCID lcid;
  DWORD dwReserved;
  MEMBERID memidConstructor;
  MEMBERID memidDestructor;
  LPOLESTR lpstrSchema;
  ULONG cbSizeInstance;
  TYPEKIND typekind;
  WORD cFuncs;
  WORD cVars;
  WORD cImplTypes;
  WORD cbSizeVft;
  WORD cbAlignment;
  WORD wTypeFlags;
  WORD wMajorVerNum;
  WORD wMinorVerNum;
  TYPEDESC tdescAlias;
  IDLDESC idldescType;
};

// Obtained from GetFuncDesc and given back through ReleaseFuncDesc. cParams is the number of
// entries in lprgelemdescParam, and cParamsOpt is how many of them are optional.
struct FUNCDESC {
  MEMBERID memid;
  SCODE* lprgscode;
  ELEMDESC* lprgelemdescParam;
  FUNCKIND funckind;
  INVOKEKIND invkind;
  CALLCONV callconv;
  SHORT cParams;
  SHORT cParamsOpt;
  // Example: the first method of a dual interface follows IDispatch's seven slots, so on x86-64
  // its oVft is 56.
  SHORT oVft;  // byte offset of the function's slot in the virtual table
  SHORT cScodes;
  ELEMDESC elemdescFunc;
  WORD wFuncFlags;
};

// Only declared; it appears solely behind pointers in GetVarDesc and ReleaseVarDesc.
struct VARDESC;
class ITypeComp;
class ITypeLib;
class ITypeInfo;

class IDispatch : public IUnknown {
 public:
  // The four slots follow IUnknown's three, at table indexes 3 to 6; a server built for the
  // platform calls them by those positions.
  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** type_info) = 0;
  virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT name_count, LCID lcid, DISPID* ids) = 0;
  // riid is reserved and expected to be IID_NULL; result, exception and argument_error may be null
  // when the caller does not want them.
  virtual HRESULT Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* exception, UINT* argument_error) = 0;
};

class ITypeInfo : public IUnknown {
 public:
  virtual HRESULT GetTypeAttr(TYPEATTR** attributes) = 0;
  virtual HRESULT GetTypeComp(ITypeComp** type_comp) = 0;
  virtual HRESULT GetFuncDesc(UINT index, FUNCDESC** description) = 0;
  virtual HRESULT GetVarDesc(UINT index, VARDESC** description) = 0;
  // names[0] receives the member's name and later entries receive its parameter names, at most
  // max_names of them; the caller frees each BSTR.
  virtual HRESULT GetNames(MEMBERID member, BSTR* names, UINT max_names, UINT* name_count) = 0;
  virtual HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* type) = 0;
  virtual HRESULT GetImplTypeFlags(UINT index, INT* flags) = 0;
  virtual HRESULT GetIDsOfNames(LPOLESTR* names, UINT name_count, MEMBERID* ids) = 0;
  // instance is the interface pointer whose virtual table the call goes through, at the function's
  // oVft.
  virtual HRESULT Invoke(void* instance, MEMBERID member, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* exception, UINT* argument_error) = 0;
  virtual HRESULT GetDocumentation(MEMBERID member, BSTR* name, BSTR* doc_string, DWORD* help_context,
                                   BSTR* help_file) = 0;
  virtual HRESULT GetDllEntry(MEMBERID member, INVOKEKIND kind, BSTR* dll_name, BSTR* name, WORD* ordinal) = 0;
  virtual HRESULT GetRefTypeInfo(HREFTYPE type, ITypeInfo** type_info) = 0;
  virtual HRESULT AddressOfMember(MEMBERID member, INVOKEKIND kind, void** address) = 0;
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
  virtual HRESULT GetMops(MEMBERID member, BSTR* mops) = 0;
  virtual HRESULT GetContainingTypeLib(ITypeLib** type_lib, UINT* index) = 0;
  // Each Release function takes exactly the pointer that its Get counterpart returned.
  virtual void ReleaseTypeAttr(TYPEATTR* attributes) = 0;
  virtual void ReleaseFuncDesc(FUNCDESC* description) = 0;
  virtual void ReleaseVarDesc(VARDESC* description) = 0;
};
