// The page's core tests (core.mjs) in webkit.
import { coreSuite } from './core.mjs';

coreSuite('webkit');
