// The one way the page's modules make an element: its attributes, then
// its text, if any.
export function element(name, attributes = {}, text = null) {
  const node = document.createElement(name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
  if (text !== null) node.textContent = text;
  return node;
}

// Text that may be Japanese (a file's name), marked as such where it holds
// kana or kanji, so that it is read and drawn as Japanese; a title decoded
// from Shift_JIS is Japanese whatever it holds.
const JAPANESE = /[\p{Script=Hiragana}\p{Script=Katakana}\p{Script=Han}\u3000-\u303f\uff00-\uffef]/u;

export function named(text, { title = false } = {}) {
  return element('span', title || JAPANESE.test(text) ? { lang: 'ja' } : {}, text);
}
