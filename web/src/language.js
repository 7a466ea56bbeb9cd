// The page's language: the one chosen on the page before, kept by the
// browser (where it keeps anything: a page opened from disk may not);
// else the first of Japanese and English among the languages the browser
// prefers. Its buttons switch it, every word on the page said again at
// once; the page's state and its redrawing are given (app.js).
import { VERSION } from './build.js';
import { fill } from './dom.js';
import { LANGUAGES, languageOf, preferredLanguage, say, sayText, setLanguage } from './words.js';

const LANGUAGE_KEY = 'd88cut-language';

// The page's own words in its static parts, from the words table (the
// build writes the same into index.html, for a page without scripts).
function fillStaticWords() {
  for (const node of document.querySelectorAll('[data-word]')) fill(node, say(node.dataset.word, { version: VERSION }));
  for (const node of document.querySelectorAll('[data-word-label]')) {
    node.setAttribute('aria-label', sayText(node.dataset.wordLabel));
  }
  document.title = say('page-title');
}

function storedLanguage() {
  try {
    return localStorage.getItem(LANGUAGE_KEY);
  } catch {
    return null;
  }
}

function storeLanguage(code) {
  try {
    localStorage.setItem(LANGUAGE_KEY, code);
  } catch {
    // Not kept: the page still switches.
  }
}

function showLanguage(buttons) {
  document.documentElement.lang = languageOf();
  for (const button of buttons) {
    button.setAttribute('aria-pressed', String(button.dataset.language === languageOf()));
  }
  fillStaticWords();
}

// A switch of language: every word on the page said again in it at once.
function switchLanguage({ state, setStatus, redrawAll }, buttons, code) {
  if (!LANGUAGES.includes(code) || code === languageOf()) return;
  setLanguage(code);
  storeLanguage(code);
  showLanguage(buttons);
  setStatus(state.status);
  redrawAll();
}

// The language buttons wired, and the page said in its language.
export function startLanguage(page) {
  const buttons = [...document.querySelectorAll('[data-language]')];
  for (const button of buttons) {
    button.addEventListener('click', () => switchLanguage(page, buttons, button.dataset.language));
  }
  setLanguage(preferredLanguage(navigator.languages || [navigator.language], storedLanguage()));
  showLanguage(buttons);
}
