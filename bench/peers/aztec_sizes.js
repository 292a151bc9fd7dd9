// The side, in modules, of the smallest Aztec symbol bwip-js makes for each
// line of a corpus: the smaller of its compact and full-range forms, at the
// given error-correction percentage; "-" where it makes neither.
//
// A symbol is read back before it counts: its mode message must name a
// layer count of its size and a data-codeword count the form can state,
// leaving at least the percentage of its codewords (rounded up) plus 3 for
// error correction. bwip-js rounds the percentage down, and writes compact
// 4-layer symbols of more than 64 data codewords that no reader reads; such
// symbols are set aside, and their number is printed on standard error.
// Usage: node aztec_sizes.js CORPUS_FILE PERCENT
'use strict';
const fs = require('fs');
const path = require('path');
const bwipjs = require(path.join(__dirname, 'node_modules', 'bwip-js'));

const [corpus, percent] = [process.argv[2], Number(process.argv[3])];
const lines = fs.readFileSync(corpus, 'utf8').split('\n');
if (lines[lines.length - 1] === '') lines.pop();

function fullSide(layers) {
  const base = 14 + 4 * layers;
  return base + 1 + 2 * Math.floor((base / 2 - 1) / 15);
}

function codewordBits(layers) {
  return layers <= 2 ? 6 : layers <= 8 ? 8 : layers <= 22 ? 10 : 12;
}

// The mode message, clockwise from the top left of its ring: 7 modules a
// side (compact) or 10 around the centre line (full-range).
function modeMessage(symbol, compact) {
  const center = Math.floor(symbol.pixx / 2);
  const ring = compact ? 5 : 7;
  const along = compact ? [-3, -2, -1, 0, 1, 2, 3] : [-5, -4, -3, -2, -1, 1, 2, 3, 4, 5];
  let bits = '';
  for (let side = 0; side < 4; ++side) {
    for (const offset of along) {
      let [dx, dy] = [offset, -ring];
      for (let turn = 0; turn < side; ++turn) [dx, dy] = [-dy, dx];
      bits += symbol.pixs[(center + dy) * symbol.pixx + center + dx] ? '1' : '0';
    }
  }
  const layerBits = compact ? 2 : 5;
  const countBits = compact ? 6 : 11;
  return {
    layers: parseInt(bits.slice(0, layerBits), 2) + 1,
    data: parseInt(bits.slice(layerBits, layerBits + countBits), 2) + 1,
  };
}

function holdsTheLevel(symbol, compact) {
  const {layers, data} = modeMessage(symbol, compact);
  if (symbol.pixx !== (compact ? 11 + 4 * layers : fullSide(layers))) return false;
  const total = Math.floor(((compact ? 88 : 112) + 16 * layers) * layers / codewordBits(layers));
  return total - data >= Math.floor((percent * total + 99) / 100) + 3;
}

let setAside = 0;
function side(text, format) {
  let symbol;
  try {
    symbol = bwipjs.raw({bcid: 'azteccode', text, format, eclevel: percent})[0];
  } catch (error) {
    return Infinity;
  }
  if (holdsTheLevel(symbol, format === 'compact')) return symbol.pixx;
  ++setAside;
  return Infinity;
}

const sides = lines.map((text) => Math.min(side(text, 'compact'), side(text, 'full')));
console.log(sides.map((s) => (s === Infinity ? '-' : String(s))).join('\n'));
console.error(`aztec_sizes.js: ${setAside} bwip-js symbols set aside at ${percent}%`);
