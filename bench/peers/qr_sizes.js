// Prints, for each line of a file, the QR Code version bwip-js picks at
// level M (0 when it refuses the line). A line with characters beyond ASCII
// gets the ECI and character set Tresslin writes for text it cannot write in
// Shift JIS: ECI 3 with ISO 8859-1 bytes, or ECI 26 with UTF-8 bytes.
// Usage: node qr_sizes.js FILE
'use strict';
const fs = require('fs');
const path = require('path');
const bwipjs = require(path.join(__dirname, 'node_modules', 'bwip-js'));

// bwip-js reads a string of byte values; with parse on, ^ starts an escape.
function bwipText(line) {
  const escaped = (bytes) => bytes.replace(/\^/g, '^094');
  if (/^[\x00-\x7F]*$/.test(line)) return escaped(line);
  if (/^[\x00-\xFF]*$/.test(line)) return '^ECI000003' + escaped(line);
  return '^ECI000026' + escaped(Buffer.from(line, 'utf8').toString('latin1'));
}

const lines = fs.readFileSync(process.argv[2], 'utf8').split('\n');
if (lines[lines.length - 1] === '') lines.pop();
for (const line of lines) {
  let version = 0;
  try {
    const [symbol] = bwipjs.raw({bcid: 'qrcode', text: bwipText(line), eclevel: 'M', parse: true});
    version = (symbol.pixx - 17) / 4;
  } catch (error) {
    version = 0;
  }
  console.log(version);
}
