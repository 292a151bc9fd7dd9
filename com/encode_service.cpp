/*
 * Implements the component's COM class. Every object works on the single process-wide Workspace,
 * so a property set through one object is seen by all others. Some properties are stored straight
 * into BarcodeSymbol fields with no check. Others go through the settings table, which checks the
 * value and, when it refuses one, writes the reason to ErrorText. IDispatch is served from the
 * type library through DispGetIDsOfNames and DispInvoke, so scripting clients reach the same get_
 * and put_ methods. Aggregation uses InnerUnknown as the non-delegating unknown.
 */
#include "com/encode_service.h"

#include <cstring>
#include <new>

#include "com/encode_to_file.h"
#include "com/module.h"
#include "com/settings.h"
#include "com/text_settings.h"
#include "com/workspace.h"
#include "engine/barcode_symbol.h"
#include "engine/result.h"
#include "platform/com/bstr.h"
#include "platform/com/typelib.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/codepage.h"

namespace {

// The symbol of the shared Workspace, so every EncodeService object reads and writes the same
// record.
BarcodeSymbol& record() { return workspace.symbol; }

// 16-bit properties are sign-extended into the record's 32-bit fields and
// read back as their low 16 bits.
HRESULT get_short(int field, SHORT* value) {
  if (value == nullptr) return E_POINTER;
  *value = static_cast<SHORT>(field);
  return S_OK;
}

HRESULT get_text(TextSetting setting, BSTR* value) {
  if (value == nullptr) return E_POINTER;
  *value = get_text_setting(setting);
  // A null BSTR from get_text_setting is taken to mean the allocation failed.
  return *value == nullptr ? E_OUTOFMEMORY : S_OK;
}

template <typename T>
HRESULT get_value(T field, T* value) {
  if (value == nullptr) return E_POINTER;
  *value = field;
  return S_OK;
}

// Setters store the value whole; a SHORT is sign-extended into its field.
template <typename Field, typename T>
HRESULT put_value(Field& field, T value) {
  // A plain assignment: no range check is made and ErrorText is left alone.
  field = value;
  return S_OK;
}

HRESULT get_flag(bool field, VARIANT_BOOL* value) {
  if (value == nullptr) return E_POINTER;
  *value = field ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT put_flag(bool& field, VARIANT_BOOL value) {
  // Any non-zero VARIANT_BOOL counts as true, not just VARIANT_TRUE.
  field = value != VARIANT_FALSE;
  return S_OK;
}

// The settings of the table, read and written through it.
template <typename T>
HRESULT get_setting(SettingId id, T* value) {
  if (value == nullptr) return E_POINTER;
  *value = static_cast<T>(get_number(workspace, id));
  return S_OK;
}

// A value out of the property's range is refused and named in ErrorText;
// the setting keeps its value.
HRESULT put_setting(SettingId id, long long value) {
  // The third argument is passed as false for every COM property.
  if (std::optional<SettingProblem> problem = check_number(id, value, false)) {
    // The refusal is worded for the COM face and stored in the shared symbol's error text, where
    // get_ErrorText reads it.
    fail(workspace.symbol, RESULT_INVALID_INPUT, worded(*problem, Face::COM).c_str());
    return E_INVALIDARG;
  }
  // Reached only when the check passes, so a refused value never reaches the Workspace.
  put_number(workspace, id, value);
  return S_OK;
}

HRESULT get_setting_flag(SettingId id, VARIANT_BOOL* value) {
  if (value == nullptr) return E_POINTER;
  *value = get_number(workspace, id) != 0 ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// The flag is stored as 1 or 0, because the bool converts to those before the range check.
HRESULT put_setting_flag(SettingId id, VARIANT_BOOL value) { return put_setting(id, value != VARIANT_FALSE); }

}  // namespace

HRESULT EncodeService::Create(IUnknown* outer, REFIID riid, void** object) {
  // The object starts with one reference, set by references_'s initializer.
  auto* service = new (std::nothrow) EncodeService(outer);
  if (service == nullptr) return E_OUTOFMEMORY;
  // On success, QueryInterface adds a reference for the caller.
  HRESULT hr = service->inner_.QueryInterface(riid, object);
  // Dropping the starting reference leaves the caller's as the only one. If QueryInterface failed,
  // the count falls to zero and the object deletes itself.
  service->inner_.Release();
  return hr;
}

// Paired with unlock_module in the destructor, so the module lock lasts exactly as long as the
// object.
EncodeService::EncodeService(IUnknown* outer) : outer_(outer) { lock_module(); }

EncodeService::~EncodeService() { unlock_module(); }

HRESULT EncodeService::InnerUnknown::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // When aggregated, IID_IUnknown gets the inner unknown itself, which is the reference the outer
  // object keeps. Otherwise it gets the IEncodeService-based IUnknown that QueryInterface, AddRef
  // and Release also serve.
  if (riid == IID_IUnknown)
    *object = owner_.outer_ != nullptr ? static_cast<IUnknown*>(this)
                                       : static_cast<IUnknown*>(static_cast<IEncodeService*>(&owner_));
  else if (riid == IID_IEncodeService || riid == IID_IDispatch)
    *object = static_cast<IEncodeService*>(&owner_);
  else if (riid == IID_ISupportErrorInfo)
    *object = static_cast<ISupportErrorInfo*>(&owner_);
  else
    return E_NOINTERFACE;
  // The reference is taken through the returned interface. For an aggregated object this reaches
  // the outer unknown, except for the inner unknown, which counts on itself.
  static_cast<IUnknown*>(*object)->AddRef();
  return S_OK;
}

ULONG EncodeService::InnerUnknown::AddRef() { return ++owner_.references_; }

ULONG EncodeService::InnerUnknown::Release() {
  ULONG left = --owner_.references_;
  // The count is read into left before the delete, because owner_ is gone afterwards.
  if (left == 0) delete &owner_;
  return left;
}

HRESULT EncodeService::QueryInterface(REFIID riid, void** object) {
  // When aggregated, every interface's IUnknown goes to the outer object, so the outer object's
  // identity and reference count are the ones seen.
  return outer_ != nullptr ? outer_->QueryInterface(riid, object) : inner_.QueryInterface(riid, object);
}

ULONG EncodeService::AddRef() { return outer_ != nullptr ? outer_->AddRef() : inner_.AddRef(); }

ULONG EncodeService::Release() { return outer_ != nullptr ? outer_->Release() : inner_.Release(); }

HRESULT EncodeService::InterfaceSupportsErrorInfo(REFIID riid) {
  // Only IEncodeService reports rich error information. Every other interface gets S_FALSE.
  return riid == IID_IEncodeService ? S_OK : S_FALSE;
}

HRESULT EncodeService::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT EncodeService::GetTypeInfo(UINT index, LCID, ITypeInfo** type_info) {
  if (type_info == nullptr) return E_POINTER;
  *type_info = nullptr;
  // GetTypeInfoCount reports a single type info, so 0 is the only valid index.
  if (index != 0) return DISP_E_BADINDEX;
  ITypeInfo* type = encode_service_type_info();
  if (type == nullptr) return TYPE_E_CANTLOADLIBRARY;
  // The caller receives its own reference and releases it.
  type->AddRef();
  *type_info = type;
  return S_OK;
}

HRESULT EncodeService::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT name_count, LCID, DISPID* ids) {
  // IDispatch reserves this argument: any value but IID_NULL is refused.
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  ITypeInfo* type = encode_service_type_info();
  if (type == nullptr) return TYPE_E_CANTLOADLIBRARY;
  return DispGetIDsOfNames(type, names, name_count, ids);
}

HRESULT EncodeService::Invoke(DISPID member, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO* exception, UINT* argument_error) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  ITypeInfo* type = encode_service_type_info();
  if (type == nullptr) return TYPE_E_CANTLOADLIBRARY;
  // The call is dispatched through the IEncodeService vtable according to the type info, so a
  // scripted property lands in the same get_ or put_ method a vtable caller uses.
  return DispInvoke(static_cast<IEncodeService*>(this), type, member, flags, params, result, exception,
                    argument_error);
}

HRESULT EncodeService::InitWorkspace(LONG* pResult) {
  if (pResult == nullptr) return E_POINTER;
  // This resets the Workspace shared by all objects, not only this object's view of it.
  workspace.reset();
  // Refusals remembered from earlier text settings are forgotten too, so the next Encode2File does
  // not fail on them.
  clear_refused_settings();
  *pResult = 1;
  return S_OK;
}

HRESULT EncodeService::FreeWorkspace(LONG* pResult) {
  if (pResult == nullptr) return E_POINTER;
  // Only the kept bitmap is released. All settings stay as they were.
  workspace.release_bitmap();
  *pResult = 1;
  return S_OK;
}

HRESULT EncodeService::Encode2File(BSTR strImageFile, LONG* pResult) {
  if (pResult == nullptr) return E_POINTER;
  *pResult = encode_workspace_to_file(bstr_view(strImageFile)) ? 1 : 0;
  return S_OK;
}

HRESULT EncodeService::get_Symbology(SHORT* pVal) { return get_short(record().symbology, pVal); }
// Stored unchecked, like every put_ that uses put_value.
HRESULT EncodeService::put_Symbology(SHORT newVal) { return put_value(record().symbology, newVal); }
HRESULT EncodeService::get_WhiteSpaceWidth(SHORT* pVal) { return get_short(record().white_space_width, pVal); }
HRESULT EncodeService::put_WhiteSpaceWidth(SHORT newVal) {
  // Marked before storing, so a width set explicitly, even 0, is recorded as given.
  record().quiet_zone_given = true;
  return put_value(record().white_space_width, newVal);
}
HRESULT EncodeService::get_BorderWidth(SHORT* pVal) { return get_short(record().border_width, pVal); }
HRESULT EncodeService::put_BorderWidth(SHORT newVal) { return put_value(record().border_width, newVal); }
HRESULT EncodeService::get_OutputOptions(SHORT* pVal) { return get_short(record().output_options, pVal); }
HRESULT EncodeService::put_OutputOptions(SHORT newVal) { return put_value(record().output_options, newVal); }
HRESULT EncodeService::get_RotateAngle(SHORT* pVal) { return get_short(record().rotate_angle, pVal); }
HRESULT EncodeService::put_RotateAngle(SHORT newVal) { return put_value(record().rotate_angle, newVal); }
HRESULT EncodeService::get_TextAlign(LONG* pVal) { return get_value<LONG>(record().text_align, pVal); }
HRESULT EncodeService::put_TextAlign(LONG newVal) { return put_value(record().text_align, newVal); }
HRESULT EncodeService::get_CharSize(SHORT* pVal) { return get_short(record().char_size, pVal); }
HRESULT EncodeService::put_CharSize(SHORT newVal) { return put_value(record().char_size, newVal); }
HRESULT EncodeService::get_CharSet(BSTR* pVal) { return get_text(TextSetting::CHAR_SET, pVal); }
// put_text_setting returns its own HRESULT for the text settings.
HRESULT EncodeService::put_CharSet(BSTR newVal) { return put_text_setting(TextSetting::CHAR_SET, newVal); }
HRESULT EncodeService::get_CodedText(BSTR* pVal) { return get_text(TextSetting::CODED_TEXT, pVal); }
HRESULT EncodeService::put_CodedText(BSTR newVal) { return put_text_setting(TextSetting::CODED_TEXT, newVal); }
HRESULT EncodeService::get_Prefix(BSTR* pVal) { return get_text(TextSetting::PREFIX, pVal); }
HRESULT EncodeService::put_Prefix(BSTR newVal) { return put_text_setting(TextSetting::PREFIX, newVal); }
HRESULT EncodeService::get_Surfix(BSTR* pVal) { return get_text(TextSetting::SURFIX, pVal); }
HRESULT EncodeService::put_Surfix(BSTR newVal) { return put_text_setting(TextSetting::SURFIX, newVal); }
HRESULT EncodeService::get_ForeColor(OLE_COLOR* pVal) { return get_value<OLE_COLOR>(record().fore_color, pVal); }
HRESULT EncodeService::put_ForeColor(OLE_COLOR newVal) { return put_value(record().fore_color, newVal); }
HRESULT EncodeService::get_BackColor(OLE_COLOR* pVal) { return get_value<OLE_COLOR>(record().back_color, pVal); }
HRESULT EncodeService::put_BackColor(OLE_COLOR newVal) { return put_value(record().back_color, newVal); }

HRESULT EncodeService::get_ErrorText(BSTR* pVal) {
  if (pVal == nullptr) return E_POINTER;
  const char* text = record().error_text;
  *pVal = bstr_from(utf16_from_ansi(std::string_view(text, strnlen(text, sizeof record().error_text))));
  return *pVal == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT EncodeService::get_BarHeight(SHORT* pVal) { return get_short(record().height, pVal); }
// The setter goes through the table's check, while the getter reads the record's height field
// directly.
HRESULT EncodeService::put_BarHeight(SHORT newVal) { return put_setting(SettingId::BAR_HEIGHT, newVal); }
HRESULT EncodeService::get_ModuleWidth(SHORT* pVal) { return get_short(record().module_width, pVal); }
HRESULT EncodeService::put_ModuleWidth(SHORT newVal) { return put_setting(SettingId::MODULE_WIDTH, newVal); }
HRESULT EncodeService::get_Resolution(SHORT* pVal) { return get_short(record().resolution, pVal); }
HRESULT EncodeService::put_Resolution(SHORT newVal) { return put_setting(SettingId::RESOLUTION, newVal); }
HRESULT EncodeService::get_TransparentBack(VARIANT_BOOL* pVal) { return get_flag(record().transparent_back, pVal); }
HRESULT EncodeService::put_TransparentBack(VARIANT_BOOL newVal) { return put_flag(record().transparent_back, newVal); }
HRESULT EncodeService::get_RetailLayout(VARIANT_BOOL* pVal) { return get_flag(record().retail_layout, pVal); }
HRESULT EncodeService::put_RetailLayout(VARIANT_BOOL newVal) { return put_flag(record().retail_layout, newVal); }
// Gs1 and the properties below go through the settings table in both directions.
HRESULT EncodeService::get_Gs1(VARIANT_BOOL* pVal) { return get_setting_flag(SettingId::GS1, pVal); }
HRESULT EncodeService::put_Gs1(VARIANT_BOOL newVal) { return put_setting_flag(SettingId::GS1, newVal); }
HRESULT EncodeService::get_ErrorCorrection(SHORT* pVal) { return get_setting(SettingId::ECC, pVal); }
HRESULT EncodeService::put_ErrorCorrection(SHORT newVal) { return put_setting(SettingId::ECC, newVal); }
HRESULT EncodeService::get_SymbolVersion(SHORT* pVal) { return get_setting(SettingId::VERSION, pVal); }
HRESULT EncodeService::put_SymbolVersion(SHORT newVal) { return put_setting(SettingId::VERSION, newVal); }
HRESULT EncodeService::get_Mask(SHORT* pVal) { return get_setting(SettingId::MASK, pVal); }
HRESULT EncodeService::put_Mask(SHORT newVal) { return put_setting(SettingId::MASK, newVal); }
HRESULT EncodeService::get_Eci(LONG* pVal) { return get_setting(SettingId::ECI, pVal); }
HRESULT EncodeService::put_Eci(LONG newVal) { return put_setting(SettingId::ECI, newVal); }
HRESULT EncodeService::get_NoBoost(VARIANT_BOOL* pVal) { return get_setting_flag(SettingId::NO_BOOST, pVal); }
HRESULT EncodeService::put_NoBoost(VARIANT_BOOL newVal) { return put_setting_flag(SettingId::NO_BOOST, newVal); }
HRESULT EncodeService::get_Rows(SHORT* pVal) { return get_setting(SettingId::ROWS, pVal); }
HRESULT EncodeService::put_Rows(SHORT newVal) { return put_setting(SettingId::ROWS, newVal); }
HRESULT EncodeService::get_Columns(SHORT* pVal) { return get_setting(SettingId::COLUMNS, pVal); }
HRESULT EncodeService::put_Columns(SHORT newVal) { return put_setting(SettingId::COLUMNS, newVal); }
HRESULT EncodeService::get_Shape(SHORT* pVal) { return get_setting(SettingId::SHAPE, pVal); }
HRESULT EncodeService::put_Shape(SHORT newVal) { return put_setting(SettingId::SHAPE, newVal); }
HRESULT EncodeService::get_Dmre(VARIANT_BOOL* pVal) { return get_setting_flag(SettingId::DMRE, pVal); }
HRESULT EncodeService::put_Dmre(VARIANT_BOOL newVal) { return put_setting_flag(SettingId::DMRE, newVal); }
HRESULT EncodeService::get_RowHeight(SHORT* pVal) { return get_setting(SettingId::ROW_HEIGHT, pVal); }
HRESULT EncodeService::put_RowHeight(SHORT newVal) { return put_setting(SettingId::ROW_HEIGHT, newVal); }
HRESULT EncodeService::get_Mode(SHORT* pVal) { return get_setting(SettingId::MODE, pVal); }
HRESULT EncodeService::put_Mode(SHORT newVal) { return put_setting(SettingId::MODE, newVal); }
HRESULT EncodeService::get_Layers(SHORT* pVal) { return get_setting(SettingId::LAYERS, pVal); }
HRESULT EncodeService::put_Layers(SHORT newVal) { return put_setting(SettingId::LAYERS, newVal); }
HRESULT EncodeService::get_Form(SHORT* pVal) { return get_setting(SettingId::FORM, pVal); }
HRESULT EncodeService::put_Form(SHORT newVal) { return put_setting(SettingId::FORM, newVal); }
HRESULT EncodeService::get_Segments(SHORT* pVal) { return get_setting(SettingId::SEGMENTS, pVal); }
HRESULT EncodeService::put_Segments(SHORT newVal) { return put_setting(SettingId::SEGMENTS, newVal); }
HRESULT EncodeService::get_Primary(BSTR* pVal) {
  if (pVal == nullptr) return E_POINTER;
  *pVal = bstr_from(utf16_from_utf8(record().matrix.primary).value_or(u""));
  return *pVal == nullptr ? E_OUTOFMEMORY : S_OK;
}
HRESULT EncodeService::put_Primary(BSTR newVal) {
  // Text that is not valid UTF-16, or that check_text refuses, gets E_INVALIDARG. Unlike
  // put_setting, nothing is written to ErrorText and the setting keeps its value.
  std::optional<std::string> text = utf8_from_utf16(bstr_view(newVal));
  if (!text || check_text(SettingId::PRIMARY, *text)) return E_INVALIDARG;
  put_text(workspace, SettingId::PRIMARY, *text);
  return S_OK;
}
