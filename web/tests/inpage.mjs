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
