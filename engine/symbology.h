// The symbology numbers of the Symbology property: one list, read by the
// dispatcher, the symbology table, the encoders and the renderer. Only the
// numbers that are encoded (after substitution) are named here; the
// dispatcher's table maps every other number onto one of them or refuses it.
#pragma once

constexpr int SYMBOLOGY_CODE11 = 1;
constexpr int SYMBOLOGY_MATRIX_2OF5 = 2;
constexpr int SYMBOLOGY_INTERLEAVED_2OF5 = 3;
constexpr int SYMBOLOGY_IATA_2OF5 = 4;
constexpr int SYMBOLOGY_DATALOGIC_2OF5 = 6;
constexpr int SYMBOLOGY_INDUSTRIAL_2OF5 = 7;
constexpr int SYMBOLOGY_CODE39 = 8;
constexpr int SYMBOLOGY_CODE39_EXTENDED = 9;
constexpr int SYMBOLOGY_EAN = 13;
constexpr int SYMBOLOGY_EAN128 = 16;
constexpr int SYMBOLOGY_CODABAR = 18;
constexpr int SYMBOLOGY_CODE128 = 20;
constexpr int SYMBOLOGY_LEITCODE = 21;
constexpr int SYMBOLOGY_IDENTCODE = 22;
constexpr int SYMBOLOGY_CODE16K = 23;
constexpr int SYMBOLOGY_CODE93 = 25;
constexpr int SYMBOLOGY_FLATTERMARKEN = 28;
constexpr int SYMBOLOGY_DATABAR = 29;
constexpr int SYMBOLOGY_DATABAR_LIMITED = 30;
constexpr int SYMBOLOGY_DATABAR_EXPANDED = 31;
constexpr int SYMBOLOGY_TELEPEN = 32;
constexpr int SYMBOLOGY_UPCA = 34;
constexpr int SYMBOLOGY_UPCE = 37;
constexpr int SYMBOLOGY_POSTNET = 40;
constexpr int SYMBOLOGY_MSI_PLESSEY = 47;
constexpr int SYMBOLOGY_FIM = 49;
constexpr int SYMBOLOGY_CODE39_CHECK_WIDE = 50;
constexpr int SYMBOLOGY_PHARMACODE = 51;
constexpr int SYMBOLOGY_PZN = 52;
constexpr int SYMBOLOGY_PHARMACODE_TWO_TRACK = 53;
constexpr int SYMBOLOGY_PDF417 = 55;
constexpr int SYMBOLOGY_PDF417_TRUNCATED = 56;
constexpr int SYMBOLOGY_MAXICODE = 57;
constexpr int SYMBOLOGY_QR = 58;
constexpr int SYMBOLOGY_CODE128B = 60;
constexpr int SYMBOLOGY_AUSPOST = 63;
constexpr int SYMBOLOGY_AUSPOST_REPLY = 66;
constexpr int SYMBOLOGY_AUSPOST_ROUTING = 67;
constexpr int SYMBOLOGY_AUSPOST_REDIRECT = 68;
constexpr int SYMBOLOGY_ISBN = 69;
constexpr int SYMBOLOGY_RM4SCC = 70;
constexpr int SYMBOLOGY_DATAMATRIX = 71;
constexpr int SYMBOLOGY_ITF14 = 72;
constexpr int SYMBOLOGY_NVE18 = 75;
constexpr int SYMBOLOGY_DATABAR_TRUNCATED = 78;
constexpr int SYMBOLOGY_DATABAR_STACKED = 79;
constexpr int SYMBOLOGY_DATABAR_STACKED_OMNI = 80;
constexpr int SYMBOLOGY_DATABAR_EXPANDED_STACKED = 81;
constexpr int SYMBOLOGY_KOREA_POST = 77;
constexpr int SYMBOLOGY_PLANET = 82;
constexpr int SYMBOLOGY_MICRO_PDF417 = 84;
constexpr int SYMBOLOGY_ONECODE = 85;
constexpr int SYMBOLOGY_PLESSEY = 86;
constexpr int SYMBOLOGY_TELEPEN_NUMERIC = 100;
constexpr int SYMBOLOGY_MSI_PLESSEY_MOD10 = 101;
constexpr int SYMBOLOGY_MSI_PLESSEY_MOD10_MOD10 = 102;
constexpr int SYMBOLOGY_MSI_PLESSEY_MOD11 = 103;
constexpr int SYMBOLOGY_MSI_PLESSEY_MOD11_MOD10 = 104;
constexpr int SYMBOLOGY_CODE39_CHECK = 105;
constexpr int SYMBOLOGY_CODE39_EXTENDED_CHECK = 106;
// Numbers from 120 up are Tresslin's own, for symbologies the numbers below
// leave out.
constexpr int FIRST_OWN_SYMBOLOGY = 120;
constexpr int SYMBOLOGY_MICRO_QR = 120;
constexpr int SYMBOLOGY_AZTEC = 121;
constexpr int SYMBOLOGY_AZTEC_RUNE = 122;
