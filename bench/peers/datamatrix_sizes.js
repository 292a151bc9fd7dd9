// Prints, for each text of a corpus, the size (rows x columns) of the
// square Data Matrix symbol bwip-js makes for it. One size a line, in the
// corpus's order.
// Usage: node datamatrix_sizes.js CORPUS
// Corpus lines: "hex:..." for bytes; "gs1:..." for a GS1 element string with
// \g for its FNC1 separators; else text with \t, \r, \n and \\ escaped;
// lines starting with # are comments.
'use strict';
const fs = require('fs');
const path = require('path');
const bwipjs = require(path.join(__dirname, 'node_modules', 'bwip-js'));

// Each character of the string stands for one byte (0-255): bwip-js is told
// the text is bytes already (binarytext), as our encoder takes ISO 8859-1.
function optionsOf(line) {
  if (line.startsWith('hex:')) {
    return {text: Buffer.from(line.slice(4), 'hex').toString('latin1'), binarytext: true};
  }
  if (line.startsWith('gs1:')) {
    // FNC1 first and as each separator, given to bwip-js as ^FNC1.
    return {text: '^FNC1' + line.slice(4).replace(/\\g/g, '^FNC1'), parsefnc: true};
  }
  const escapes = {t: '\t', r: '\r', n: '\n', '\\': '\\'};
  return {text: line.replace(/\\([trn\\])/g, (_, c) => escapes[c]), binarytext: true};
}

const lines = fs.readFileSync(process.argv[2], 'utf8').split('\n').filter((line) => line && !line.startsWith('#'));
for (const line of lines) {
  const symbol = bwipjs.raw(Object.assign({bcid: 'datamatrix'}, optionsOf(line)))[0];
  console.log(`${symbol.pixy}x${symbol.pixx}`);
}
