// IEncodeService: the dual interface of the EncodeService class. Its own
// slots follow IDispatch's seven, in the order of the type library; each
// property's get slot comes directly before its put slot.
#pragma once

#include <tresslin/identifiers.h>
#include <tresslin/com/oaidl.h>

class IEncodeService : public IDispatch {
 public:
  virtual HRESULT InitWorkspace(LONG* pResult) = 0;
  virtual HRESULT FreeWorkspace(LONG* pResult) = 0;
  virtual HRESULT Encode2File(BSTR strImageFile, LONG* pResult) = 0;
  virtual HRESULT get_Symbology(SHORT* pVal) = 0;
  virtual HRESULT put_Symbology(SHORT newVal) = 0;
  virtual HRESULT get_WhiteSpaceWidth(SHORT* pVal) = 0;
  virtual HRESULT put_WhiteSpaceWidth(SHORT newVal) = 0;
  virtual HRESULT get_BorderWidth(SHORT* pVal) = 0;
  virtual HRESULT put_BorderWidth(SHORT newVal) = 0;
  virtual HRESULT get_OutputOptions(SHORT* pVal) = 0;
  virtual HRESULT put_OutputOptions(SHORT newVal) = 0;
  virtual HRESULT get_RotateAngle(SHORT* pVal) = 0;
  virtual HRESULT put_RotateAngle(SHORT newVal) = 0;
  virtual HRESULT get_TextAlign(LONG* pVal) = 0;
  virtual HRESULT put_TextAlign(LONG newVal) = 0;
  virtual HRESULT get_CharSize(SHORT* pVal) = 0;
  virtual HRESULT put_CharSize(SHORT newVal) = 0;
  virtual HRESULT get_CharSet(BSTR* pVal) = 0;
  virtual HRESULT put_CharSet(BSTR newVal) = 0;
  virtual HRESULT get_CodedText(BSTR* pVal) = 0;
  virtual HRESULT put_CodedText(BSTR newVal) = 0;
  virtual HRESULT get_Prefix(BSTR* pVal) = 0;
  virtual HRESULT put_Prefix(BSTR newVal) = 0;
  virtual HRESULT get_Surfix(BSTR* pVal) = 0;
  virtual HRESULT put_Surfix(BSTR newVal) = 0;
  virtual HRESULT get_ForeColor(OLE_COLOR* pVal) = 0;
  virtual HRESULT put_ForeColor(OLE_COLOR newVal) = 0;
  virtual HRESULT get_BackColor(OLE_COLOR* pVal) = 0;
  virtual HRESULT put_BackColor(OLE_COLOR newVal) = 0;
  // The warning or error message of the last Encode2File, empty when none.
  virtual HRESULT get_ErrorText(BSTR* pVal) = 0;
  // Picture settings; a setter refuses a value out of range with
  // E_INVALIDARG and keeps the old one.
  virtual HRESULT get_BarHeight(SHORT* pVal) = 0;
  virtual HRESULT put_BarHeight(SHORT newVal) = 0;
  virtual HRESULT get_ModuleWidth(SHORT* pVal) = 0;
  virtual HRESULT put_ModuleWidth(SHORT newVal) = 0;
  virtual HRESULT get_Resolution(SHORT* pVal) = 0;
  virtual HRESULT put_Resolution(SHORT newVal) = 0;
  virtual HRESULT get_TransparentBack(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_TransparentBack(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_RetailLayout(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_RetailLayout(VARIANT_BOOL newVal) = 0;
  // Settings of the 2D and stacked symbologies and GS1 data; a value out of
  // the property's type is refused with E_INVALIDARG, and the symbology
  // judges the rest when it encodes.
  virtual HRESULT get_Gs1(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_Gs1(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_ErrorCorrection(SHORT* pVal) = 0;
  virtual HRESULT put_ErrorCorrection(SHORT newVal) = 0;
  virtual HRESULT get_SymbolVersion(SHORT* pVal) = 0;
  virtual HRESULT put_SymbolVersion(SHORT newVal) = 0;
  virtual HRESULT get_Mask(SHORT* pVal) = 0;
  virtual HRESULT put_Mask(SHORT newVal) = 0;
  virtual HRESULT get_Eci(LONG* pVal) = 0;
  virtual HRESULT put_Eci(LONG newVal) = 0;
  virtual HRESULT get_NoBoost(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_NoBoost(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_Rows(SHORT* pVal) = 0;
  virtual HRESULT put_Rows(SHORT newVal) = 0;
  virtual HRESULT get_Columns(SHORT* pVal) = 0;
  virtual HRESULT put_Columns(SHORT newVal) = 0;
  virtual HRESULT get_Shape(SHORT* pVal) = 0;
  virtual HRESULT put_Shape(SHORT newVal) = 0;
  virtual HRESULT get_Dmre(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_Dmre(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_RowHeight(SHORT* pVal) = 0;
  virtual HRESULT put_RowHeight(SHORT newVal) = 0;
  virtual HRESULT get_Mode(SHORT* pVal) = 0;
  virtual HRESULT put_Mode(SHORT newVal) = 0;
  virtual HRESULT get_Primary(BSTR* pVal) = 0;
  virtual HRESULT put_Primary(BSTR newVal) = 0;
  virtual HRESULT get_Layers(SHORT* pVal) = 0;
  virtual HRESULT put_Layers(SHORT newVal) = 0;
  virtual HRESULT get_Form(SHORT* pVal) = 0;
  virtual HRESULT put_Form(SHORT newVal) = 0;
  virtual HRESULT get_Segments(SHORT* pVal) = 0;
  virtual HRESULT put_Segments(SHORT newVal) = 0;
};
