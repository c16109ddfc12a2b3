// Draws page 1 of a PDF file with pdf.js under Node and prints its text: the
// page's text content, then the text pdf.js reads from each annotation's
// appearance, a line each.
// usage: node pdfjs_page.mjs NODE_MODULES FILE.pdf OUT.png SCALE
// NODE_MODULES holds pdfjs-dist and @napi-rs/canvas. Fonts come from the file
// alone: no system font is asked for.
import { createRequire } from "module";
import fs from "fs";
import path from "path";

const [, , modules, pdfPath, outPng, scaleText] = process.argv;
const require = createRequire(path.join(modules, "loader.js"));
const pdfjs = await import(require.resolve("pdfjs-dist/legacy/build/pdf.mjs"));
const root = path.dirname(require.resolve("pdfjs-dist/package.json"));
const doc = await pdfjs.getDocument({
  data: new Uint8Array(fs.readFileSync(pdfPath)),
  cMapUrl: root + "/cmaps/",
  cMapPacked: true,
  standardFontDataUrl: root + "/standard_fonts/",
  useSystemFonts: false,
  disableFontFace: true,
  verbosity: 0,
}).promise;
const page = await doc.getPage(1);
const viewport = page.getViewport({ scale: Number(scaleText) });
const { canvas, context } = doc.canvasFactory.create(Math.ceil(viewport.width), Math.ceil(viewport.height));
context.fillStyle = "white";
context.fillRect(0, 0, canvas.width, canvas.height);
await page.render({ canvasContext: context, viewport, canvas }).promise;
fs.writeFileSync(outPng, canvas.toBuffer("image/png"));
const text = await page.getTextContent();
process.stdout.write(text.items.map((item) => item.str + (item.hasEOL ? "\n" : "")).join(""));
for (const annotation of await page.getAnnotations()) {
  if (annotation.textContent) process.stdout.write("\n" + annotation.textContent.join("\n"));
}
