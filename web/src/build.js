// The build this script belongs to, stamped by web/build: the page and its
// worker say theirs to each other, so that a page kept from an older build
// never drives a newer worker.
export const BUILD = '@D88WEB_BUILD@';
