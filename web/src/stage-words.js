// A file's stage in words, as its part and its overview row say it. Pure:
// no page.
import { EngineError } from './engine.js';
import { isReading } from './state.js';
import { hasWords, say, sayText } from './words.js';

// A file's state in words, in its part and in its overview row.
// name: the file's name as words take it (nameOf, wordsOf).
export function failureWords(error, name) {
  if (error instanceof EngineError) {
    if (error.kind === 'load')
      return say('stage-load', { why: sayText('status-load', { why: say(error.reason, error.values) }) });
    if (error.kind === 'update') return say('stage-update', { why: say('status-update') });
    if (error.kind === 'unreadable') {
      const key = `unreadable-${error.reason}`;
      return say('stage-unreadable', { name, why: say(hasWords(key) ? key : 'unreadable-other') });
    }
    if (error.kind === 'worker') return say('stage-worker');
    if (error.kind === 'archive') return say('stage-archive', { why: say(error.reason, error.values) });
  }
  return say('stage-run');
}

export function stageWords(file) {
  if (file.stage === 'waiting') return say('stage-waiting');
  if (isReading(file)) return say('stage-reading', { stage: say(`stage-${file.stage}`) });
  if (file.stage === 'done') return file.summary?.notD88 ? say('stage-not-d88') : say('stage-done');
  if (file.stage === 'cancelled') return say('stage-cancelled');
  if (file.stage === 'refused') return say('stage-folder', { name: file.shownName });
  return failureWords(file.failure, file.shownName);
}
