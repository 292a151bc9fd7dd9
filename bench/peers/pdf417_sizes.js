// Prints, for each text of a corpus, the number of data codewords bwip-js
// puts in a PDF417 symbol at an error correction level: the codewords after
// the symbol length descriptor, without the pads (900) that fill the last
// ones. One number a line, in the corpus's order.
// Usage: node pdf417_sizes.js CORPUS LEVEL
// Corpus lines: "hex:..." for bytes; else text with \t, \r, \n and \\
// escaped; lines starting with # are comments.
'use strict';
const fs = require('fs');
const path = require('path');
const bwipjs = require(path.join(__dirname, 'node_modules', 'bwip-js'));

const [corpus, level] = [process.argv[2], Number(process.argv[3])];

// Codeword 900 in clusters 0, 3 and 6 (ISO/IEC 15438).
const PAD_PATTERNS = ['10000110001100100', '10111111010110000', '11000111110010010'];
const CODEWORD_MODULES = 17;
const ROW_OVERHEAD = 17 + 17 + 17 + 18;  // start, row indicators, stop

// Each character of the string stands for one byte (0-255): bwip-js is told
// the text is bytes already (binarytext), as our encoder takes ISO 8859-1.
function textOf(line) {
  if (line.startsWith('hex:')) return Buffer.from(line.slice(4), 'hex').toString('latin1');
  const escapes = {t: '\t', r: '\r', n: '\n', '\\': '\\'};
  return line.replace(/\\([trn\\])/g, (_, c) => escapes[c]);
}

// The symbol's rows of modules, one line of pixs each (pixy counts the
// rows at their height).
function moduleRows(symbol) {
  const rows = [];
  for (let at = 0; at < symbol.pixs.length; at += symbol.pixx) rows.push(symbol.pixs.slice(at, at + symbol.pixx).join(''));
  return rows;
}

function dataCodewords(text) {
  const symbol = bwipjs.raw({bcid: 'pdf417', text, eclevel: level, binarytext: true})[0];
  const rows = moduleRows(symbol);
  const columns = (symbol.pixx - ROW_OVERHEAD) / CODEWORD_MODULES;
  const lengthDescriptor = rows.length * columns - (2 << level);
  const isPad = (k) => {
    const row = Math.floor(k / columns);
    const at = 2 * CODEWORD_MODULES + (k % columns) * CODEWORD_MODULES;
    return rows[row].slice(at, at + CODEWORD_MODULES) === PAD_PATTERNS[row % 3];
  };
  let end = lengthDescriptor;
  while (end > 1 && isPad(end - 1)) --end;
  return end - 1;
}

const lines = fs.readFileSync(corpus, 'utf8').split('\n').filter((line) => line && !line.startsWith('#'));
for (const line of lines) console.log(dataCodewords(textOf(line)));
