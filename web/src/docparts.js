// d88info's document in two parts: its images' tracks (nine tenths of its
// bytes) cut out of the document's UTF-8 bytes, one after another, "[]"
// left in their place, so that the page parses the rest whole when the
// file is read and an image's tracks only when its map is drawn.
// Pure: no page, no worker. The bytes are scanned, never parsed: a
// string's quotes and escapes are skipped, brackets counted outside them.

const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const COLON = 0x3a;
const OPEN = new Set([0x5b, 0x7b]); // [ {
const CLOSE = new Set([0x5d, 0x7d]); // ] }
const SPACE = new Set([0x20, 0x09, 0x0a, 0x0d]);
const EMPTY = new TextEncoder().encode('[]');
// The keys on the way to an image's tracks: {"files":[{"images":[{"tracks":
const NAMES = ['files', 'images', 'tracks'].map((name) => [name, new TextEncoder().encode(`"${name}"`)]);

// The index of the quote that ends the string whose opening quote is at.
function stringEnd(bytes, at) {
  for (let i = at + 1; i < bytes.length; i += 1) {
    if (bytes[i] === BACKSLASH) i += 1;
    else if (bytes[i] === QUOTE) return i;
  }
  return bytes.length;
}

function skipSpace(bytes, at) {
  while (at < bytes.length && SPACE.has(bytes[at])) at += 1;
  return at;
}

// The index just past the array or object that opens at.
function valueEnd(bytes, at) {
  let depth = 0;
  for (let i = at; i < bytes.length; i += 1) {
    if (bytes[i] === QUOTE) i = stringEnd(bytes, i);
    else if (OPEN.has(bytes[i])) depth += 1;
    else if (CLOSE.has(bytes[i]) && --depth === 0) return i + 1;
  }
  return bytes.length;
}

// Which of NAMES the string from at to end (its quotes) is, or null.
function nameOf(bytes, at, end) {
  for (const [name, encoded] of NAMES) {
    if (end - at + 1 !== encoded.length) continue;
    let same = true;
    for (let i = 0; same && i < encoded.length; i += 1) same = bytes[at + i] === encoded[i];
    if (same) return name;
  }
  return null;
}

function joined(pieces) {
  const out = new Uint8Array(pieces.reduce((sum, piece) => sum + piece.length, 0));
  let at = 0;
  for (const piece of pieces) {
    out.set(piece, at);
    at += piece.length;
  }
  return out;
}

// Whether the containers open, each by the key it is the value of (null
// for an array's element), are those of an image's members.
function inImage(open) {
  return open.length === 5 && open[1] === 'files' && open[2] === null && open[3] === 'images' && open[4] === null;
}

// The document without its images' tracks (head), the tracks of all its
// images one after another (tracks), and where each image's are in them
// (spans: [start, end] in the order of the images, null for an image
// whose tracks are not an array).
export function splitTracks(bytes) {
  const pieces = [];
  const parts = [];
  const spans = [];
  let held = 0;
  const open = [];
  let key = null;
  let from = 0;
  for (let at = 0; at < bytes.length; at += 1) {
    const byte = bytes[at];
    if (OPEN.has(byte)) {
      open.push(key);
      key = null;
      if (inImage(open)) spans.push(null);
    } else if (CLOSE.has(byte)) {
      open.pop();
      key = null;
    } else if (byte === QUOTE) {
      const end = stringEnd(bytes, at);
      const colon = skipSpace(bytes, end + 1);
      if (bytes[colon] !== COLON) {
        at = end;
        continue;
      }
      key = nameOf(bytes, at, end);
      const value = skipSpace(bytes, colon + 1);
      if (key === 'tracks' && inImage(open) && bytes[value] === 0x5b) {
        const after = valueEnd(bytes, value);
        pieces.push(bytes.subarray(from, value), EMPTY);
        parts.push(bytes.subarray(value, after));
        spans[spans.length - 1] = [held, held + after - value];
        held += after - value;
        from = after;
        at = after - 1;
        key = null;
      } else {
        at = colon;
      }
    }
  }
  pieces.push(bytes.subarray(from));
  return { head: joined(pieces), tracks: joined(parts), spans };
}

// An image of the document as a whole: the image of the parsed head with
// its tracks parsed.
export function withTracks(image, tracks) {
  return tracks === null ? image : { ...image, tracks };
}
