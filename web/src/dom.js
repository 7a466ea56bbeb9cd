import { shownName } from './names.js';

// The one way the page's modules make an element: its attributes, then
// its text or the words table's parts, if any.
export function element(name, attributes = {}, text = null) {
  const node = document.createElement(name);
  for (const [key, value] of Object.entries(attributes)) {
    if (value !== null && value !== undefined && value !== false) node.setAttribute(key, String(value));
  }
  if (text !== null) fill(node, text);
  return node;
}

// Words (a text, or a list of texts, codes and elements) put in node in
// place of what it held.
export function fill(node, said) {
  if (!Array.isArray(said)) {
    node.textContent = said;
    return node;
  }
  node.replaceChildren(
    ...said.map((part) => (typeof part === 'string' || part instanceof Node ? part : element('code', {}, part.code))),
  );
  return node;
}

// A name (a file's, or a title d88info decoded) as its own element: a
// <bdi>, so that a name written right to left, or one that holds what
// turns text, reorders nothing around it; a file's name shown as the
// tools show it (names.js), a title as d88info gave it (escaped by it).
// Marked as Japanese where it holds kana or kanji, so that it is read and
// drawn as Japanese; a title decoded from Shift_JIS is Japanese whatever
// it holds. In Japanese text a font may draw \ as a yen sign and ~ as an
// overline: the tools' escapes (\x5C) and those two characters stand
// apart, marked as English, so that they are drawn as the tools print
// them, whatever the language of the name or the page.
const JAPANESE = /[\p{Script=Hiragana}\p{Script=Katakana}\p{Script=Han}\u3000-\u303f\uff00-\uffef]/u;
const DRAWN_APART = /\\x[0-9A-Fa-f]{2}|[\\~]/g;

export function named(text, { title = false } = {}) {
  const shown = title ? text : shownName(text);
  const japanese = title || JAPANESE.test(shown);
  const isolate = element('bdi', japanese ? { lang: 'ja' } : {});
  let at = 0;
  for (const match of shown.matchAll(DRAWN_APART)) {
    if (match.index > at) isolate.append(shown.slice(at, match.index));
    isolate.append(element('span', { lang: 'en', class: 'escape' }, match[0]));
    at = match.index + match[0].length;
  }
  if (at < shown.length) isolate.append(shown.slice(at));
  return isolate;
}
