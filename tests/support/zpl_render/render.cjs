// Draws the first label of ZPL files as PNGs on canvases of the given size in
// dots, with zpl-renderer-js (an implementation independent of ours).
//   node render.cjs JOB.zpl OUT.png WIDTH_DOTS HEIGHT_DOTS
//   node render.cjs --list LIST.txt   (one "JOB.zpl OUT.png WIDTH HEIGHT" a line)
// The list form draws many labels in one process: starting the renderer costs
// far more than drawing a label.
// Each job's ^PW is taken out first: the renderer would otherwise cut the
// drawing at the label's width, and the caller wants to see what overflows it.
"use strict";
const fs = require("node:fs");
const { ready } = require("zpl-renderer-js");

const DOTS_PER_MM = 8; // any value: the canvas is asked for in dots

function usage() {
  console.error("usage: node render.cjs JOB.zpl OUT.png WIDTH_DOTS HEIGHT_DOTS\n" +
                "       node render.cjs --list LIST.txt");
  process.exit(2);
}

function jobsFromArgs(args) {
  if (args[0] === "--list") {
    if (!args[1]) usage();
    return fs.readFileSync(args[1], "utf8").split("\n").filter((l) => l.trim() !== "")
      .map((l) => l.trim().split(/\s+/));
  }
  return [args];
}

async function main() {
  const jobs = jobsFromArgs(process.argv.slice(2));
  for (const [entrada, saida, largura, altura] of jobs)
    if (!entrada || !saida || !(Number(largura) > 0) || !(Number(altura) > 0)) usage();
  const { api } = await ready;
  for (const [entrada, saida, largura, altura] of jobs) {
    const zpl = fs.readFileSync(entrada, "utf8").replace(/\^PW\d*/gi, "");
    const png = await api.zplToBase64Async(
      zpl, Number(largura) / DOTS_PER_MM, Number(altura) / DOTS_PER_MM, DOTS_PER_MM);
    fs.writeFileSync(saida, Buffer.from(png, "base64"));
  }
}

main().then(
  () => process.exit(0),
  (e) => {
    console.error(`render.cjs: ${e && e.stack ? e.stack : e}`);
    process.exit(1);
  });
