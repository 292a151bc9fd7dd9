#include "engine/encoder_table.h"

#include "engine/linear/code11.h"
#include "engine/linear/code128.h"
#include "engine/linear/code39.h"
#include "engine/linear/code93.h"
#include "engine/linear/ean_upc.h"
#include "engine/linear/two_of_five.h"
#include "engine/postal/auspost.h"
#include "engine/postal/onecode.h"
#include "engine/postal/postnet.h"
#include "engine/postal/rm4scc.h"
#include "engine/symbology.h"

namespace {

struct EncoderEntry {
  int symbology;
  Encoder encoder;
};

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
    {SYMBOLOGY_CODE128, encode_code128},
    {SYMBOLOGY_LEITCODE, encode_leitcode},
    {SYMBOLOGY_IDENTCODE, encode_identcode},
    {SYMBOLOGY_CODE93, encode_code93},
    {SYMBOLOGY_UPCA, encode_ean_upc},
    {SYMBOLOGY_UPCE, encode_ean_upc},
    {SYMBOLOGY_CODE39_CHECK_WIDE, encode_code39},
    {SYMBOLOGY_PZN, encode_pzn},
    {SYMBOLOGY_CODE128B, encode_code128},
    {SYMBOLOGY_ISBN, encode_ean_upc},
    {SYMBOLOGY_ITF14, encode_itf14},
    {SYMBOLOGY_NVE18, encode_code128},
    {SYMBOLOGY_CODE39_CHECK, encode_code39},
    {SYMBOLOGY_CODE39_EXTENDED_CHECK, encode_code39_extended},
    {SYMBOLOGY_POSTNET, encode_postnet},
    {SYMBOLOGY_PLANET, encode_planet},
    {SYMBOLOGY_FIM, encode_fim},
    {SYMBOLOGY_RM4SCC, encode_rm4scc},
    {SYMBOLOGY_AUSPOST, encode_auspost},
    {SYMBOLOGY_AUSPOST_REPLY, encode_auspost},
    {SYMBOLOGY_AUSPOST_ROUTING, encode_auspost},
    {SYMBOLOGY_AUSPOST_REDIRECT, encode_auspost},
    {SYMBOLOGY_ONECODE, encode_onecode},
};

}  // namespace

Encoder find_encoder(int symbology) {
  for (const EncoderEntry& entry : encoder_table)
    if (entry.symbology == symbology) return entry.encoder;
  return nullptr;
}
