/*
 * Maps a symbology number to the function that encodes it. find_encoder walks encoder_table from
 * the top and returns the first entry whose number matches, or nullptr when none does. Several
 * numbers point at one function: encode_code128 serves EAN128, CODE128, CODE128B and NVE18,
 * encode_auspost the four Australia Post forms, encode_ean_upc serves EAN, UPC-A, UPC-E and ISBN,
 * and encode_code39 three Code 39 variants. A shared encoder receives the whole record, symbology
 * number included. Adding a symbology needs only one more row in the table.
 */
#include "engine/encoder_table.h"

#include "engine/linear/codabar.h"
#include "engine/linear/code11.h"
#include "engine/linear/code128.h"
#include "engine/linear/code16k.h"
#include "engine/linear/code39.h"
#include "engine/linear/code93.h"
#include "engine/linear/ean_upc.h"
#include "engine/linear/pharmacode.h"
#include "engine/linear/plessey.h"
#include "engine/linear/telepen.h"
#include "engine/linear/two_of_five.h"
#include "engine/postal/auspost.h"
#include "engine/postal/onecode.h"
#include "engine/postal/postnet.h"
#include "engine/postal/rm4scc.h"
#include "engine/symbology.h"

namespace {

// One row of the table: the number looked up and the encoder it runs.
struct EncoderEntry {
  int symbology;
  Encoder encoder;
};

// Order does not matter for lookup, except that if a number were listed twice the earlier row
// would win.
constexpr EncoderEntry encoder_table[] = {
    {SYMBOLOGY_CODE11, encode_code11},
    {SYMBOLOGY_MATRIX_2OF5, encode_matrix_2of5},
    {SYMBOLOGY_INTERLEAVED_2OF5, encode_interleaved_2of5},
    {SYMBOLOGY_IATA_2OF5, encode_iata_2of5},
    {SYMBOLOGY_DATALOGIC_2OF5, encode_datalogic_2of5},
    {SYMBOLOGY_INDUSTRIAL_2OF5, encode_industrial_2of5},
    {SYMBOLOGY_CODE39, encode_code39},
    {SYMBOLOGY_CODE39_EXTENDED, encode_code39_extended},
    {SYMBOLOGY_EAN, encode_ean_upc},
    {SYMBOLOGY_EAN128, encode_code128},
    {SYMBOLOGY_CODABAR, encode_codabar},
    {SYMBOLOGY_CODE128, encode_code128},
    {SYMBOLOGY_LEITCODE, encode_leitcode},
    {SYMBOLOGY_IDENTCODE, encode_identcode},
    {SYMBOLOGY_CODE16K, encode_code16k},
    {SYMBOLOGY_CODE93, encode_code93},
    {SYMBOLOGY_FLATTERMARKEN, encode_flattermarken},
    {SYMBOLOGY_TELEPEN, encode_telepen},
    {SYMBOLOGY_UPCA, encode_ean_upc},
    {SYMBOLOGY_UPCE, encode_ean_upc},
    {SYMBOLOGY_POSTNET, encode_postnet},
    {SYMBOLOGY_MSI_PLESSEY, encode_msi},
    {SYMBOLOGY_FIM, encode_fim},
    {SYMBOLOGY_CODE39_CHECK_WIDE, encode_code39},
    {SYMBOLOGY_PHARMACODE, encode_pharmacode},
    {SYMBOLOGY_PZN, encode_pzn},
    {SYMBOLOGY_PHARMACODE_TWO_TRACK, encode_pharmacode_two_track},
    {SYMBOLOGY_CODE128B, encode_code128},
    {SYMBOLOGY_AUSPOST, encode_auspost},
    {SYMBOLOGY_AUSPOST_REPLY, encode_auspost},
    {SYMBOLOGY_AUSPOST_ROUTING, encode_auspost},
    {SYMBOLOGY_AUSPOST_REDIRECT, encode_auspost},
    {SYMBOLOGY_ISBN, encode_ean_upc},
    {SYMBOLOGY_RM4SCC, encode_rm4scc},
    {SYMBOLOGY_ITF14, encode_itf14},
    {SYMBOLOGY_NVE18, encode_code128},
    {SYMBOLOGY_PLANET, encode_planet},
    {SYMBOLOGY_ONECODE, encode_onecode},
    {SYMBOLOGY_PLESSEY, encode_plessey},
    {SYMBOLOGY_TELEPEN_NUMERIC, encode_telepen_numeric},
    {SYMBOLOGY_MSI_PLESSEY_MOD10, encode_msi_mod10},
    {SYMBOLOGY_MSI_PLESSEY_MOD10_MOD10, encode_msi_mod10_mod10},
    {SYMBOLOGY_MSI_PLESSEY_MOD11, encode_msi_mod11},
    {SYMBOLOGY_MSI_PLESSEY_MOD11_MOD10, encode_msi_mod11_mod10},
    {SYMBOLOGY_CODE39_CHECK, encode_code39},
    {SYMBOLOGY_CODE39_EXTENDED_CHECK, encode_code39_extended},
};

}  // namespace

// Linear scan over the table; with a few dozen rows this runs once per encode.
Encoder find_encoder(int symbology) {
  for (const EncoderEntry& entry : encoder_table)
    if (entry.symbology == symbology) return entry.encoder;
  // Numbers with no row give nullptr, which a caller must check before calling.
  return nullptr;
}
