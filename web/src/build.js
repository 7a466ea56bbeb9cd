// The build this script belongs to, stamped by web/build: the page and its
// worker say theirs to each other, so that a page kept from an older build
// never drives a newer worker.
export const BUILD = '@D88WEB_BUILD@';

// The version, kept once in CMake's project(), stamped by web/build.
export const VERSION = '@D88CUT_VERSION@';
