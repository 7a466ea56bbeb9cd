// d88cut's output as the page reads it: lines, each with the stream it
// went to, its bytes and its text, and for each line that is d88cut's line
// for an image, the words the module gives of it (its disk and meaning).
// Lines are told apart by their bytes against the module's own, never by
// their wording.

const sjis = new TextDecoder('shift_jis');

function toHex(bytes) {
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// The output's chunks ({stream, bytes}) cut at every newline; a line the
// tool left unended is a line all the same.
export function cutLines(chunks, verdictWords) {
  const byHex = new Map(verdictWords.map((words) => [words.message_hex, words]));
  const lines = [];
  for (const { stream, bytes } of chunks) {
    let start = 0;
    while (start < bytes.length) {
      let end = bytes.indexOf(0x0a, start);
      if (end < 0) end = bytes.length;
      const line = bytes.subarray(start, end);
      lines.push({ stream, text: sjis.decode(line), verdict: byHex.get(toHex(line)) || null });
      start = end + 1;
    }
  }
  return lines;
}

// The lines grouped by image read: each group starts at a verdict line and
// holds the lines after it; lines before the first verdict stand apart.
export function linesByImage(lines) {
  const before = [];
  const images = [];
  for (const line of lines) {
    if (line.verdict) {
      images.push({ verdict: line, lines: [] });
    } else if (images.length) {
      images[images.length - 1].lines.push(line);
    } else {
      before.push(line);
    }
  }
  return { before, images };
}

// The whole output as one text, as a terminal would show it.
export function outputText(chunks) {
  return chunks.map(({ bytes }) => sjis.decode(bytes)).join('');
}
