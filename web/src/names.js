// How the page shows a file's name, as the tools show it to a person: a
// character that would turn or hide the text around it (Unicode's format
// characters, Cf, among them the direction overrides and isolates, the
// zero-width ones and the byte order mark; the line and paragraph
// separators, Zl and Zp; every other default-ignorable code point) and
// every control character (C0, DEL, C1) is written as the \xNN of each of
// its UTF-8 bytes, and a backslash as \x5C where an x follows it, so that
// \x always starts an escape. "evil", U+202E, "gpj.d88" is shown as
// evil\xE2\x80\xAEgpj.d88, not as evil then "gpj.d88" reversed. Where the
// page puts a name in a text, the name stands isolated from it too (U+2068
// ... U+2069), as an element stands in a <bdi>, so that a name written
// right to left reorders nothing around it. Pure: no page.
const HIDDEN = /[\p{Cc}\p{Cf}\p{Zl}\p{Zp}\p{Default_Ignorable_Code_Point}]|\\(?=x)/gu;
const utf8 = new TextEncoder();

function escaped(character) {
  return Array.from(utf8.encode(character), (byte) => `\\x${byte.toString(16).toUpperCase().padStart(2, '0')}`).join(
    '',
  );
}

export function shownName(name) {
  return String(name).replace(HIDDEN, escaped);
}

const FIRST_STRONG_ISOLATE = '\u2068';
const POP_DIRECTIONAL_ISOLATE = '\u2069';

export function isolated(text) {
  return `${FIRST_STRONG_ISOLATE}${text}${POP_DIRECTIONAL_ISOLATE}`;
}
