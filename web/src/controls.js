// The page's controls wired to it: the chooser and a drop anywhere on the
// window, each a new choice; Cancel, Escape, Retry and Reload; the
// question before leaving while files are read, every part made before
// printing; and the files kept across the page's own reload, read again.
// What they act on is given (app.js): the page's state, its engine, its
// elements, and take, which reads a choice.
import { takeKeptFiles } from './keep.js';
import { buildAll } from './lazy.js';
import { sayText } from './words.js';

// The choice's moment, from which the page's own figures count.
function markChoice(state) {
  const name = `d88:choice:${state.choices + 1}:${performance.now()}`;
  performance.mark(name);
  return name;
}

function chosen(files) {
  return [...files].map((file) => ({ file, folder: false }));
}

// The files dropped, each with whether it is a folder, which the browser
// hands over as a file it cannot read.
function droppedItems(transfer) {
  const files = [...(transfer?.files || [])];
  const items = [...(transfer?.items || [])].filter((item) => item.kind === 'file');
  return files.map((file, i) => {
    const entry = items.length === files.length ? items[i].webkitGetAsEntry?.() : null;
    return { file, folder: Boolean(entry?.isDirectory) };
  });
}

export function wireControls({ state, engine, take, input, cancelButton, retryButton, reloadButton }) {
  // The chooser shows what was chosen. A click on it clears it first, so
  // that the same file chosen again is a change all the same; a dialog
  // closed without a choice puts back what it showed.
  let shownFilesList = null;
  input.addEventListener('click', () => {
    shownFilesList = input.files;
    input.value = '';
  });
  input.addEventListener('cancel', () => {
    if (shownFilesList) input.files = shownFilesList;
  });
  input.addEventListener('change', () => {
    take(chosen(input.files), markChoice(state));
  });

  cancelButton.addEventListener('click', () => engine.cancel());
  retryButton.addEventListener('click', () =>
    take(
      state.choice.items.map(({ file, folder }) => ({ file, folder: Boolean(folder) })),
      markChoice(state),
    ),
  );
  reloadButton.addEventListener('click', () => {
    state.leaving = true;
    location.reload();
  });

  window.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && state.phase === 'working') {
      event.preventDefault();
      engine.cancel();
    }
  });

  // A reload or a move away while files are read asks first.
  window.addEventListener('beforeunload', (event) => {
    if (state.phase !== 'working' || state.leaving) return;
    event.preventDefault();
    event.returnValue = sayText('status-leave');
  });

  // Printing shows every part, its maps in their colours.
  window.addEventListener('beforeprint', buildAll);

  // The whole window takes a drop, and a drop never leaves the page.
  for (const type of ['dragenter', 'dragover']) {
    window.addEventListener(type, (event) => {
      event.preventDefault();
      if (event.dataTransfer) event.dataTransfer.dropEffect = 'copy';
      document.body.classList.add('dragging');
    });
  }
  window.addEventListener('dragleave', (event) => {
    if (!event.relatedTarget) document.body.classList.remove('dragging');
  });

  window.addEventListener('drop', (event) => {
    const mark = markChoice(state);
    event.preventDefault();
    document.body.classList.remove('dragging');
    const items = droppedItems(event.dataTransfer);
    // The chooser shows the files dropped, as it shows those chosen.
    try {
      if (items.length) input.files = event.dataTransfer.files;
    } catch {
      // A browser that does not let a page set the chooser's files.
    }
    take(items, mark);
  });
}

// Files kept across the page's own reload after an update are read now.
export function takeKept({ state, take, input }) {
  takeKeptFiles().then((files) => {
    if (!files.length || state.choice) return;
    try {
      const transfer = new DataTransfer();
      for (const file of files) transfer.items.add(file);
      input.files = transfer.files;
    } catch {
      // The chooser shows nothing; the files are read all the same.
    }
    take(chosen(files), markChoice(state));
  });
}
