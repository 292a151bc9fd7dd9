// EncodeService: the one class of the module. An object holds nothing but its
// reference count (and, when aggregated, its outer unknown); every method and
// property works on the process-wide Workspace.
#pragma once

#include <tresslin/iencode_service.h>

// QueryInterface, AddRef and Release are declared once and serve both ISupportErrorInfo and
// IEncodeService. IDispatch is implemented here through the type library.
class EncodeService final : public ISupportErrorInfo, public IEncodeService {
 public:
  // Makes an object (aggregated when outer is given) and returns its
  // interface riid; the object is destroyed again when that fails.
  static HRESULT Create(IUnknown* outer, REFIID riid, void** object);

  // IUnknown, delegated to the outer unknown when aggregated.
  HRESULT QueryInterface(REFIID riid, void** object) override;
  // When aggregated, these return the outer object's count, not references_.
  ULONG AddRef() override;
  ULONG Release() override;

  // Answers S_OK only for IID_IEncodeService.
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

  // The IDispatch half of the dual interface, answered from the type info that
  // encode_service_type_info returns. Each call fails with TYPE_E_CANTLOADLIBRARY when that is
  // null.
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** type_info) override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT name_count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argument_error) override;

  // These three report 1 or 0 through pResult. InitWorkspace and FreeWorkspace always give 1.
  HRESULT InitWorkspace(LONG* pResult) override;
  HRESULT FreeWorkspace(LONG* pResult) override;
  HRESULT Encode2File(BSTR strImageFile, LONG* pResult) override;
  // Properties come in get_ and put_ pairs. Each put_ either stores into the shared symbol record
  // unchecked or goes through the settings table, which refuses out-of-range values with
  // E_INVALIDARG.
  HRESULT get_Symbology(SHORT* pVal) override;
  HRESULT put_Symbology(SHORT newVal) override;
  HRESULT get_WhiteSpaceWidth(SHORT* pVal) override;
  HRESULT put_WhiteSpaceWidth(SHORT newVal) override;
  HRESULT get_BorderWidth(SHORT* pVal) override;
  HRESULT put_BorderWidth(SHORT newVal) override;
  HRESULT get_OutputOptions(SHORT* pVal) override;
  HRESULT put_OutputOptions(SHORT newVal) override;
  HRESULT get_RotateAngle(SHORT* pVal) override;
  HRESULT put_RotateAngle(SHORT newVal) override;
  HRESULT get_TextAlign(LONG* pVal) override;
  HRESULT put_TextAlign(LONG newVal) override;
  HRESULT get_CharSize(SHORT* pVal) override;
  HRESULT put_CharSize(SHORT newVal) override;
  HRESULT get_CharSet(BSTR* pVal) override;
  HRESULT put_CharSet(BSTR newVal) override;
  HRESULT get_CodedText(BSTR* pVal) override;
  HRESULT put_CodedText(BSTR newVal) override;
  HRESULT get_Prefix(BSTR* pVal) override;
  HRESULT put_Prefix(BSTR newVal) override;
  HRESULT get_Surfix(BSTR* pVal) override;
  HRESULT put_Surfix(BSTR newVal) override;
  HRESULT get_ForeColor(OLE_COLOR* pVal) override;
  HRESULT put_ForeColor(OLE_COLOR newVal) override;
  HRESULT get_BackColor(OLE_COLOR* pVal) override;
  HRESULT put_BackColor(OLE_COLOR newVal) override;
  // ErrorText has only a getter. It is written by refused settings and by encoding.
  HRESULT get_ErrorText(BSTR* pVal) override;
  HRESULT get_BarHeight(SHORT* pVal) override;
  HRESULT put_BarHeight(SHORT newVal) override;
  HRESULT get_ModuleWidth(SHORT* pVal) override;
  HRESULT put_ModuleWidth(SHORT newVal) override;
  HRESULT get_Resolution(SHORT* pVal) override;
  HRESULT put_Resolution(SHORT newVal) override;
  HRESULT get_TransparentBack(VARIANT_BOOL* pVal) override;
  HRESULT put_TransparentBack(VARIANT_BOOL newVal) override;
  HRESULT get_RetailLayout(VARIANT_BOOL* pVal) override;
  HRESULT put_RetailLayout(VARIANT_BOOL newVal) override;
  HRESULT get_Gs1(VARIANT_BOOL* pVal) override;
  HRESULT put_Gs1(VARIANT_BOOL newVal) override;
  HRESULT get_ErrorCorrection(SHORT* pVal) override;
  HRESULT put_ErrorCorrection(SHORT newVal) override;
  HRESULT get_SymbolVersion(SHORT* pVal) override;
  HRESULT put_SymbolVersion(SHORT newVal) override;
  HRESULT get_Mask(SHORT* pVal) override;
  HRESULT put_Mask(SHORT newVal) override;
  HRESULT get_Eci(LONG* pVal) override;
  HRESULT put_Eci(LONG newVal) override;
  HRESULT get_NoBoost(VARIANT_BOOL* pVal) override;
  HRESULT put_NoBoost(VARIANT_BOOL newVal) override;
  HRESULT get_Rows(SHORT* pVal) override;
  HRESULT put_Rows(SHORT newVal) override;
  HRESULT get_Columns(SHORT* pVal) override;
  HRESULT put_Columns(SHORT newVal) override;
  HRESULT get_Shape(SHORT* pVal) override;
  HRESULT put_Shape(SHORT newVal) override;
  HRESULT get_Dmre(VARIANT_BOOL* pVal) override;
  HRESULT put_Dmre(VARIANT_BOOL newVal) override;
  HRESULT get_RowHeight(SHORT* pVal) override;
  HRESULT put_RowHeight(SHORT newVal) override;
  HRESULT get_Mode(SHORT* pVal) override;
  HRESULT put_Mode(SHORT newVal) override;
  HRESULT get_Primary(BSTR* pVal) override;
  HRESULT put_Primary(BSTR newVal) override;
  HRESULT get_Layers(SHORT* pVal) override;
  HRESULT put_Layers(SHORT newVal) override;
  HRESULT get_Form(SHORT* pVal) override;
  HRESULT put_Form(SHORT newVal) override;
  HRESULT get_Segments(SHORT* pVal) override;
  HRESULT put_Segments(SHORT newVal) override;

 private:
  // The object's own, non-delegating IUnknown: what an outer object holds.
  class InnerUnknown final : public IUnknown {
   public:
    // Keeps only a reference to the object it is a member of, so both have the same lifetime.
    explicit InnerUnknown(EncodeService& owner) : owner_(owner) {}
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

   private:
    EncodeService& owner_;
  };

  // Private, so only Create makes objects. They are always on the heap, which the delete in
  // InnerUnknown::Release relies on.
  explicit EncodeService(IUnknown* outer);
  // Private, so an object is destroyed only when its count reaches zero. The nested InnerUnknown
  // may call it.
  ~EncodeService();

  // Declared first and given *this before the other members are built. It only stores the
  // reference, so that order causes no harm.
  InnerUnknown inner_{*this};
  // When set, the object's outer IUnknown methods delegate to it instead of to inner_.
  IUnknown* outer_;  // null when not aggregated
  // The starting reference, which Create drops after its QueryInterface.
  ULONG references_ = 1;
};
