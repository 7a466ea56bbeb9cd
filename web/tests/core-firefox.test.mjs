// The page's core tests (core.mjs) in firefox.
import { coreSuite } from './core.mjs';

coreSuite('firefox');
