// The page's core tests (core.mjs) in chromium.
import { coreSuite } from './core.mjs';

coreSuite('chromium');
