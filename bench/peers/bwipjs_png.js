// Times bwip-js drawing a Code 128 label as PNG (scale 2, bars 100 pixels
// high, no text) in this one Node process, and prints the best per-call
// time of several runs, in seconds.
// Usage: node bwipjs_png.js TEXT RUNS CALLS_PER_RUN
'use strict';
const path = require('path');
const bwipjs = require(path.join(__dirname, 'node_modules', 'bwip-js'));

const [text, runs, calls] = [process.argv[2], Number(process.argv[3]), Number(process.argv[4])];
// bwip-js takes the bar height in millimetres at 72 dots per inch: 17.5 mm
// gives 100 pixels at scale 2.
const options = {bcid: 'code128', text, scale: 2, height: 17.5, includetext: false};

async function main() {
  const first = await bwipjs.toBuffer(options);
  const height = first.readUInt32BE(20);
  if (height !== 100) throw new Error(`the bars are ${height} pixels high, not 100`);
  let best = Infinity;
  for (let run = 0; run < runs; ++run) {
    const start = process.hrtime.bigint();
    for (let i = 0; i < calls; ++i) await bwipjs.toBuffer(options);
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e9 / calls);
  }
  console.log(best);
}

main().catch((error) => {
  console.error(`bwipjs_png.js: ${error.message}`);
  process.exit(1);
});
