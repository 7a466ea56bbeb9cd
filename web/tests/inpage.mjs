// Functions the tests run inside the page, in every engine: each stands
// alone (it is sent to the page as its text).

// Brings every part of the page within scope that is made when it comes
// near the screen onto the screen in turn, until all are made, as a
// reader scrolling through would; true when none is left.
export async function reveal(scope) {
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  for (let round = 0; round < 2000; round += 1) {
    // Those in a folded part are drawn when it is opened, not before.
    const pending = [...document.querySelectorAll(`${scope || 'body'} [data-lazy="near"]`)].find(
      (node) => !node.parentElement.closest('details:not([open])'),
    );
    if (!pending) {
      window.scrollTo(0, 0);
      return true;
    }
    pending.scrollIntoView();
    await frame();
  }
  return false;
}

// Every folded part opened and every part near the screen made, and the
// first track's records listed: all the words the page has for what it
// read are on it. True when all is there.
export async function unfoldAll() {
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  for (let round = 0; round < 200; round += 1) {
    const closed = [...document.querySelectorAll('details:not([open])')];
    const pending = document.querySelector('[data-lazy="near"]');
    if (!closed.length && !pending) break;
    for (const details of closed) details.open = true;
    if (pending) pending.scrollIntoView();
    await frame();
  }
  const list = document.querySelector('button.list-records:not([disabled])');
  if (list) {
    list.click();
    for (let waited = 0; waited < 200 && !document.querySelector('.record-table'); waited += 1) await frame();
  }
  window.scrollTo(0, 0);
  return !document.querySelector('[data-lazy="near"], details:not([open])');
}

// The words in Latin letters the page shows or says of its own, each with
// where it stands: its text, what it names its parts (aria-label, title)
// and its title, but not the files' own names and titles (each a <bdi>,
// or, in a text, isolated between U+2068 and U+2069), d88cut's fixed
// messages and output as it printed them, and the words allowed (names
// such as PROG, MUS00 or d88cut, and patterns of them); the module's words
// are checked as the page's own. The tools' escapes (\xE2) and numbers in
// hexadecimal (0x07) are no words.
export function latinWords({ allowed }) {
  const KEPT = 'bdi, script, style, noscript, .message, .verdict details p, .cut-output pre, [hidden]';
  const allow = new RegExp(`^(?:${allowed.join('|')})$`);
  const found = [];
  const look = (text, where) => {
    const rest = text
      .replace(/\u2068[^\u2069]*\u2069/g, ' ')
      .replace(/\\x[0-9A-Fa-f]{2}/g, ' ')
      .replace(/\b0x[0-9A-Fa-f]+\b/g, ' ');
    for (const [word] of rest.matchAll(/[A-Za-z][A-Za-z0-9+]*(?:['’][A-Za-z]+)?/g)) {
      if (word.length > 1 && !allow.test(word)) found.push(`${word} (${where}: ${text.trim().slice(0, 80)})`);
    }
  };
  const whereOf = (node) => {
    const element = node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement;
    return element.className ? `${element.localName}.${String(element.className).split(' ')[0]}` : element.localName;
  };
  look(document.title, 'title');
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, {
    acceptNode: (node) =>
      node.nodeType === Node.ELEMENT_NODE && node.matches(KEPT) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT,
  });
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.nodeType === Node.TEXT_NODE) {
      look(node.data, whereOf(node));
      continue;
    }
    for (const name of ['aria-label', 'title', 'alt', 'placeholder']) {
      if (node.hasAttribute(name)) look(node.getAttribute(name), `${whereOf(node)}[${name}]`);
    }
  }
  return found;
}

// What the page says, in order: each text and each name it gives a part,
// as the tests compare two pages' words.
export function pageWords() {
  const said = [['title', document.title]];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.nodeType === Node.TEXT_NODE) {
      if (node.data.trim() && !node.parentElement.closest('script, noscript')) said.push(['text', node.data]);
      continue;
    }
    for (const name of ['aria-label', 'title', 'lang']) {
      if (node.hasAttribute(name)) said.push([name, node.getAttribute(name)]);
    }
  }
  return said;
}
