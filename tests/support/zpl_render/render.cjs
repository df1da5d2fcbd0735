// Draws the first label of a ZPL file as a PNG on a canvas of the given size
// in dots, with zpl-renderer-js (an implementation independent of ours).
//   node render.cjs JOB.zpl OUT.png WIDTH_DOTS HEIGHT_DOTS
// The job's ^PW is taken out first: the renderer would otherwise cut the
// drawing at the label's width, and the caller wants to see what overflows it.
"use strict";
const fs = require("node:fs");
const { ready } = require("zpl-renderer-js");

const DOTS_PER_MM = 8; // any value: the canvas is asked for in dots

async function main() {
  const [entrada, saida, largura, altura] = process.argv.slice(2);
  if (!entrada || !saida || !(Number(largura) > 0) || !(Number(altura) > 0)) {
    console.error("usage: node render.cjs JOB.zpl OUT.png WIDTH_DOTS HEIGHT_DOTS");
    process.exit(2);
  }
  const zpl = fs.readFileSync(entrada, "utf8").replace(/\^PW\d*/gi, "");
  const { api } = await ready;
  const png = await api.zplToBase64Async(
    zpl, Number(largura) / DOTS_PER_MM, Number(altura) / DOTS_PER_MM, DOTS_PER_MM);
  fs.writeFileSync(saida, Buffer.from(png, "base64"));
}

main().then(
  () => process.exit(0),
  (e) => {
    console.error(`render.cjs: ${e && e.stack ? e.stack : e}`);
    process.exit(1);
  });
