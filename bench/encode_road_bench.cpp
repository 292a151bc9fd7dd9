// The whole road of a label: Encode2File through IDispatch by member names,
// as a script drives it, for each format, each call writing a new file; and
// its floor: the same PNG file made by libpng from prepared rows of the same
// bit depth and written, with no engine, surface or image object.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <tresslin/iencode_service.h>

#include "bench/barcode_picture.h"
#include "bench/png_floor.h"
#include "bench/scratch.h"
#include "bench/summary.h"
#include "com/module.h"
#include "image/exact_palette.h"
#include "platform/com/bstr.h"

namespace {

const bool targets = add_ratio_target({"Encode2File GIF / PNG", "BM_Encode2FileThroughIDispatch/gif",
                                       "BM_Encode2FileThroughIDispatch/png", 1.5, false}) &&
                     add_ratio_target({"Encode2File BMP / PNG", "BM_Encode2FileThroughIDispatch/bmp",
                                       "BM_Encode2FileThroughIDispatch/png", 1.5, false}) &&
                     add_ratio_target({"Encode2File PNG / libpng floor with the file", "BM_Encode2FileThroughIDispatch/png",
                                       "BM_PngFloorToFile", 2.0, false});

IDispatch* new_service() {
  IClassFactory* factory = nullptr;
  if (FAILED(DllGetClassObject(CLSID_EncodeService, IID_IClassFactory, reinterpret_cast<void**>(&factory))))
    return nullptr;
  IDispatch* service = nullptr;
  factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&service));
  factory->Release();
  return service;
}

// One member call as a script makes it: the name looked up, then Invoke.
HRESULT invoke(IDispatch* service, const char16_t* name, WORD flags, std::vector<VARIANT> arguments, LONG* result) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id;
  HRESULT hr = service->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  DISPID named = DISPID_PROPERTYPUT;
  bool put = flags == DISPATCH_PROPERTYPUT;
  DISPPARAMS params{arguments.data(), put ? &named : nullptr, static_cast<UINT>(arguments.size()), put ? 1u : 0u};
  VARIANT value;
  VariantInit(&value);
  hr = service->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &value, nullptr, nullptr);
  if (result != nullptr) *result = value.vt == VT_I4 ? value.lVal : -1;
  VariantClear(&value);
  for (VARIANT& argument : arguments) VariantClear(&argument);
  return hr;
}

VARIANT number(LONG value) { return variant_from_long(value); }

VARIANT text(const std::string& ascii) { return variant_from_text(std::u16string(ascii.begin(), ascii.end())); }

// One label as a script makes it; false when nothing was written.
bool encode_label(IDispatch* service, const std::string& file) {
  LONG written = 0;
  invoke(service, u"InitWorkspace", DISPATCH_METHOD, {}, nullptr);
  invoke(service, u"Symbology", DISPATCH_PROPERTYPUT, {number(CODE_128)}, nullptr);
  invoke(service, u"CodedText", DISPATCH_PROPERTYPUT, {text(BENCH_DATA)}, nullptr);
  invoke(service, u"Encode2File", DISPATCH_METHOD, {text(file)}, &written);
  invoke(service, u"FreeWorkspace", DISPATCH_METHOD, {}, nullptr);
  return written == 1;
}

void BM_Encode2FileThroughIDispatch(benchmark::State& state, const char* extension) {
  IDispatch* service = new_service();
  if (service == nullptr) return state.SkipWithError("EncodeService cannot be created");
  for (auto _ : state) {
    if (!encode_label(service, fresh_file("road", extension))) {
      state.SkipWithError("Encode2File wrote nothing");
      break;
    }
  }
  service->Release();
  clear_scratch_folder();
}
// The best repetition is compared with the best run of bwip-js.
double best_of(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }
BENCHMARK_CAPTURE(BM_Encode2FileThroughIDispatch, png, "png")
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("best", best_of);
BENCHMARK_CAPTURE(BM_Encode2FileThroughIDispatch, gif, "gif")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Encode2FileThroughIDispatch, bmp, "bmp")->Unit(benchmark::kMicrosecond);

// What the automation layer itself adds to a call: one property put by name.
void BM_PropertyPutThroughIDispatch(benchmark::State& state) {
  IDispatch* service = new_service();
  if (service == nullptr) return state.SkipWithError("EncodeService cannot be created");
  for (auto _ : state) invoke(service, u"WhiteSpaceWidth", DISPATCH_PROPERTYPUT, {number(20)}, nullptr);
  service->Release();
}
BENCHMARK(BM_PropertyPutThroughIDispatch);

std::vector<unsigned char> file_contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The label's picture as Encode2File writes it to PNG: its exact palette
// at the fewest bits, the rows top first.
struct FloorInput {
  std::vector<unsigned char> rows;
  std::vector<unsigned char> palette;
  PngFloorPicture picture{};
};

bool prepare_floor(FloorInput& input) {
  TxImage* picture = barcode_picture();
  TxImage indexed;
  if (!picture || !MakeExactPaletteImage(*picture, indexed)) return false;
  const long height = static_cast<long>(indexed.GetHeight());
  input.picture = {nullptr,
                   indexed.GetWidth(),
                   indexed.GetHeight(),
                   static_cast<unsigned>(std::floor(indexed.GetXDPI() * 39.37007874015748 + 0.5)),
                   static_cast<int>(indexed.GetBpp()),
                   nullptr,
                   static_cast<int>(indexed.GetNumColors())};
  const std::size_t row_bytes = (static_cast<std::size_t>(indexed.GetWidth()) * indexed.GetBpp() + 7) / 8;
  for (long k = 0; k < height; ++k) {
    const BYTE* row = indexed.GetBits(height - 1 - k);
    input.rows.insert(input.rows.end(), row, row + row_bytes);
  }
  for (DWORD i = 0; i < indexed.GetNumColors(); ++i) {
    BYTE r, g, b;
    indexed.GetPaletteColor(static_cast<BYTE>(i), &r, &g, &b);
    input.palette.insert(input.palette.end(), {r, g, b});
  }
  input.picture.rows = input.rows.data();
  input.picture.palette_rgb = input.palette.data();
  return true;
}

void BM_PngFloorToFile(benchmark::State& state) {
  FloorInput input;
  std::vector<unsigned char> out;
  IDispatch* service = new_service();
  const std::string road_file = fresh_file("road", "png");
  // The floor must write the very file Encode2File writes, or it measures
  // something else.
  const bool same = prepare_floor(input) && write_png_floor(input.picture, &out) && service != nullptr &&
                    encode_label(service, road_file) && file_contents(road_file) == out;
  if (service != nullptr) service->Release();
  if (!same) return state.SkipWithError("the libpng floor does not write Encode2File's file");
  for (auto _ : state) {
    out.clear();
    write_png_floor(input.picture, &out);
    FILE* file = std::fopen(fresh_file("floor", "png").c_str(), "wb");
    if (file == nullptr || std::fwrite(out.data(), 1, out.size(), file) != out.size() || std::fclose(file) != 0) {
      state.SkipWithError("the floor's file cannot be written");
      break;
    }
  }
  state.SetLabel(std::to_string(input.picture.width) + "x" + std::to_string(input.picture.height) + ", " +
                 std::to_string(input.picture.bit_depth) + " bit, " + std::to_string(out.size()) + " bytes");
  clear_scratch_folder();
}
BENCHMARK(BM_PngFloorToFile)->Unit(benchmark::kMicrosecond);

}  // namespace
