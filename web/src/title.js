// A title as the page shows it: its bytes (d88info's title_hex) decoded
// from Shift_JIS by the browser, and what does not decode to a character
// that shows left as d88info writes it, each byte as \xNN.

const strict = new TextDecoder('shift_jis', { fatal: true });

function bytesOf(hex) {
  const bytes = new Uint8Array(hex.length / 2);
  for (let i = 0; i < bytes.length; i += 1) bytes[i] = parseInt(hex.slice(2 * i, 2 * i + 2), 16);
  return bytes;
}

function escaped(byte) {
  return `\\x${byte.toString(16).toUpperCase().padStart(2, '0')}`;
}

// One character of width bytes at i, or null where they are none or a
// character that does not show (a control, or the backslash that starts
// the tools' escapes).
function characterAt(bytes, i, width) {
  if (i + width > bytes.length) return null;
  let text;
  try {
    text = strict.decode(bytes.subarray(i, i + width));
  } catch {
    return null;
  }
  if ([...text].length !== 1 || /[\p{Cc}\\]/u.test(text)) return null;
  return text;
}

export function decodeTitle(titleHex) {
  const bytes = bytesOf(titleHex);
  let text = '';
  for (let i = 0; i < bytes.length;) {
    const two = bytes[i] >= 0x80 ? characterAt(bytes, i, 2) : null;
    const one = two === null ? characterAt(bytes, i, 1) : null;
    if (two !== null) {
      text += two;
      i += 2;
    } else {
      text += one !== null ? one : escaped(bytes[i]);
      i += 1;
    }
  }
  return text;
}
