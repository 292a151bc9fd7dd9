// Times bwip-js drawing one symbol as PNG in this one Node process, and
// prints the best per-call time of several runs, in seconds.
// Usage: node bwipjs_road.js OPTIONS_JSON RUNS CALLS_PER_RUN [HEIGHT]
// OPTIONS_JSON holds bwip-js's own options (bcid, text, scale, ...); HEIGHT,
// when given, is the picture's height in pixels that the options must give,
// so that bwip-js draws what ours draws.
'use strict';
const path = require('path');
const bwipjs = require(path.join(__dirname, 'node_modules', 'bwip-js'));

const [options, runs, calls] = [JSON.parse(process.argv[2]), Number(process.argv[3]), Number(process.argv[4])];
const expectedHeight = process.argv[5] === undefined ? undefined : Number(process.argv[5]);

async function main() {
  const first = await bwipjs.toBuffer(options);
  const height = first.readUInt32BE(20);
  if (expectedHeight !== undefined && height !== expectedHeight)
    throw new Error(`the picture is ${height} pixels high, not ${expectedHeight}`);
  let best = Infinity;
  for (let run = 0; run < runs; ++run) {
    const start = process.hrtime.bigint();
    for (let i = 0; i < calls; ++i) await bwipjs.toBuffer(options);
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e9 / calls);
  }
  console.log(best);
}

main().catch((error) => {
  console.error(`bwipjs_road.js: ${error.message}`);
  process.exit(1);
});
