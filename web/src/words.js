// Every word the page says of its own, in one table, by key: each entry
// holds its English and, beside it, its Japanese. An entry is a text, or
// a function of named values that gives one; where the text goes around
// a part of the page (a name, a code), the function gives a list of
// texts and those parts. A value may be words of the table themselves
// (wordsOf), said in the language of the moment they are said, so that
// what the page keeps of its state holds keys, never a language. Counts
// and sizes are said by the number rules of the language (Intl, ja-JP
// for Japanese). The module's own words (d88cut's lines, d88info's facts
// and legends) come from the module and are not here. Pure: no page, so
// that the build and the tests read it too.
import { isolated, shownName } from './names.js';

export const LANGUAGES = ['ja', 'en'];
const ENGLISH = 'en';
// The locale whose number rules each language follows.
const LOCALES = { en: 'en', ja: 'ja-JP' };
let language = ENGLISH;

// The language the page is in: Japanese where the user's browser puts
// Japanese before English among the languages it prefers
// (navigator.languages), English where English comes first or neither is
// there. A choice made on the page (stored) goes before both.
export function preferredLanguage(preferred, stored = null) {
  if (LANGUAGES.includes(stored)) return stored;
  for (const tag of preferred || []) {
    const primary = String(tag).toLowerCase().split(/[-_]/)[0];
    if (LANGUAGES.includes(primary)) return primary;
  }
  return ENGLISH;
}

export function setLanguage(code) {
  language = LANGUAGES.includes(code) ? code : ENGLISH;
}

export function languageOf() {
  return language;
}

const numbers = new Map();
const units = new Map();
function cached(map, make) {
  if (!map.has(language)) map.set(language, make(LOCALES[language]));
  return map.get(language);
}

export function number(value) {
  return cached(numbers, (tag) => new Intl.NumberFormat(tag)).format(value);
}

const plurals = new Map();
// "1 image", "2 images": the plural rule of the language picks the form.
function count(value, one, other) {
  const form = cached(plurals, (tag) => new Intl.PluralRules(tag)).select(value);
  return `${number(value)} ${form === 'one' ? one : other}`;
}

export function bytes(value) {
  return cached(
    units,
    (tag) => new Intl.NumberFormat(tag, { style: 'unit', unit: 'byte', unitDisplay: 'long' }),
  ).format(value);
}

// A list said as a sentence says it: "a, b and c"; 「a、b と c」.
function list(items) {
  if (items.length < 2) return items.join('');
  const last = items[items.length - 1];
  if (language === ENGLISH) return `${items.slice(0, -1).join(', ')} and ${last}`;
  return joined(joined(items.slice(0, -1).join('、'), 'と'), last);
}

// Japanese text joined as it is written: a space between a Latin letter
// or digit and a kana or kanji, none between two of those.
const LATIN = /[A-Za-z0-9)]/;
const KANA_KANJI = /[\p{Script=Hiragana}\p{Script=Katakana}\p{Script=Han}]/u;
function joined(left, right) {
  const [a, b] = [left.slice(-1), right.slice(0, 1)];
  const spaced = (LATIN.test(a) && KANA_KANJI.test(b)) || (KANA_KANJI.test(a) && LATIN.test(b));
  return `${left}${spaced ? ' ' : ''}${right}`;
}

const code = (text) => ({ code: text });

const WORDS = {
  // The page itself, written into index.html by web/build.
  'page-title': {
    en: 'd88cut: the files of a D88 disk image, in the browser',
    ja: 'd88cut ブラウザー版: D88 ディスクイメージのファイルを取り出す',
  },
  'page-heading': { en: 'd88cut in the browser', ja: 'd88cut ブラウザー版' },
  'page-intro': {
    en: () => [
      'Open D88 floppy-disk image files, or ZIP archives of them: for each one the page says which disk of the four-disk set every image in it is, and for disk 1 gives you its files: ',
      code('PROG'),
      ', the program, and ',
      code('MUS00'),
      ' to ',
      code('MUS34'),
      ", the music. It runs the console tools' own code, compiled to WebAssembly, on this machine: no file is sent anywhere.",
    ],
    ja: () => [
      'D88 形式のフロッピーディスクイメージのファイル、またはそれを収めた ZIP アーカイブを開きます。ファイルごとに、中の各イメージが 4 枚組のどのディスクかを示し、Disk 1 からはそのファイル (プログラムの ',
      code('PROG'),
      ' と音楽の ',
      code('MUS00'),
      '〜',
      code('MUS34'),
      ') を取り出せます。コンソール版ツールと同じコードを WebAssembly にコンパイルしてこのコンピューターの中で動かすので、ファイルはどこにも送られません。',
    ],
  },
  'page-noscript': {
    en: () => [
      'This page needs JavaScript to read D88 files: it runs the tools in your browser. Turn JavaScript on, or use the console tools ',
      code('d88cut'),
      ' and ',
      code('d88info'),
      '.',
    ],
    ja: () => [
      'D88 ファイルを読むには JavaScript が必要です (ツールをブラウザーの中で動かします)。JavaScript を有効にするか、コンソール版の ',
      code('d88cut'),
      ' と ',
      code('d88info'),
      ' を使ってください。',
    ],
  },
  'open-heading': { en: 'Open D88 files', ja: 'D88 ファイルを開く' },
  'open-label': { en: 'D88 files, or ZIP archives of them', ja: 'D88 ファイル、またはそれを収めた ZIP アーカイブ' },
  'open-hint': {
    en: 'Choose one or more files, or drop them anywhere on this page. Each D88 file gets its own summary, in the order given; each D88 file in a ZIP archive too.',
    ja: '1 つ以上のファイルを選ぶか、このページのどこかにドロップしてください。D88 ファイルごとに、選んだ順に概要を表示します。ZIP アーカイブの中の D88 ファイルも 1 つずつ表示します。',
  },
  'progress-label': { en: 'Progress of the reading', ja: '読み込みの進み具合' },
  cancel: { en: 'Cancel', ja: 'キャンセル' },
  retry: { en: 'Retry', ja: '再試行' },
  reload: { en: 'Reload the page', ja: 'ページを再読み込み' },
  // The control that switches the page's language: each language named
  // in itself, whatever the page's language.
  'language-label': { en: 'Language', ja: '表示言語' },
  'language-ja': { en: '日本語', ja: '日本語' },
  'language-en': { en: 'English', ja: 'English' },
  'page-footer': {
    en: ({ version }) => [
      `d88cut ${version}, made from the same C++ sources as the console tools `,
      code('d88cut'),
      ' and ',
      code('d88info'),
      '. Works offline once loaded; ',
      code('d88cut.html'),
      ', the page as one file, works opened from disk.',
    ],
    ja: ({ version }) => [
      `d88cut ${version}。コンソール版ツール `,
      code('d88cut'),
      ' と ',
      code('d88info'),
      ' と同じ C++ のソースから作られています。一度読み込めばオフラインでも動きます。1 つのファイルにまとめたページ ',
      code('d88cut.html'),
      ' は、ディスクから開いても動きます。',
    ],
  },

  // The status line.
  'status-reading-count': {
    en: ({ n }) => `Reading ${count(n, 'file', 'files')}…`,
    ja: ({ n }) => `${number(n)} 個のファイルを読み込み中…`,
  },
  'status-reading': {
    en: ({ about, stage }) => `Reading ${about}: ${stage}…`,
    ja: ({ about, stage }) => `${about} を読み込み中: ${stage}…`,
  },
  'status-about-one': { en: ({ name }) => name, ja: ({ name }) => name },
  'status-about-of': {
    en: ({ at, n }) => `file ${number(at)} of ${number(n)}`,
    ja: ({ at, n }) => `${number(at)} 個目のファイル (全 ${number(n)} 個)`,
  },
  'status-done-one': { en: ({ name }) => `Done: ${name} read.`, ja: ({ name }) => `完了: ${name} を読み込みました。` },
  'status-done-one-failed': {
    en: ({ name }) => `Done, but ${name} could not be read.`,
    ja: ({ name }) => `完了しましたが、${name} は読み込めませんでした。`,
  },
  'status-done-one-not-d88': {
    en: ({ name }) => `Done: ${name} is not a D88 file.`,
    ja: ({ name }) => `完了: ${name} は D88 ファイルではありません。`,
  },
  'status-done-all': {
    en: ({ n }) => `Done: all ${count(n, 'file', 'files')} read.`,
    ja: ({ n }) => `完了: ${number(n)} 個のファイルをすべて読み込みました。`,
  },
  'status-done-some': {
    en: ({ n, read, failed, notD88 }) => {
      const parts = [`${number(read)} of ${count(n, 'file', 'files')} read`];
      if (notD88) parts.push(`${number(notD88)} ${notD88 === 1 ? 'is' : 'are'} not a D88 file`);
      if (failed) parts.push(`${number(failed)} could not be`);
      return `Done: ${parts.join('; ')}.`;
    },
    ja: ({ n, read, failed, notD88 }) => {
      const parts = [`${number(n)} 個中 ${number(read)} 個のファイルを読み込みました`];
      if (notD88) parts.push(`${number(notD88)} 個は D88 ファイルではありません`);
      if (failed) parts.push(`${number(failed)} 個は読み込めませんでした`);
      return `完了: ${parts.join('。')}。`;
    },
  },
  'status-none': {
    en: 'Done: no D88 file was found in what was chosen.',
    ja: '完了: 選んだものの中に D88 ファイルはありませんでした。',
  },
  'status-cancelled-one': {
    en: ({ name }) => `Cancelled before ${name} was read to the end.`,
    ja: ({ name }) => `${name} を最後まで読み込む前にキャンセルしました。`,
  },
  'status-cancelled': {
    en: ({ read, n }) => `Cancelled: ${number(read)} of ${count(n, 'file', 'files')} read.`,
    ja: ({ read, n }) => `キャンセルしました: ${number(n)} 個中 ${number(read)} 個のファイルを読み込みました。`,
  },
  'status-updating': {
    en: 'This page has been updated since it was opened: it reloads itself, and then reads the files chosen.',
    ja: 'このページは開いた後に更新されました。自動で再読み込みしてから、選んだファイルを読み込みます。',
  },
  'status-update': {
    en: 'This page has been updated since it was opened: reload it to read files with the new version.',
    ja: 'このページは開いた後に更新されました。新しい版でファイルを読み込むには、ページを再読み込みしてください。',
  },
  'status-update-again': {
    en: 'This page has been updated since it was opened, and it could not keep the files chosen while it reloads: reload it, then choose them again.',
    ja: 'このページは開いた後に更新されましたが、再読み込みの間、選んだファイルを保持できませんでした。ページを再読み込みしてから、もう一度ファイルを選んでください。',
  },
  'status-load': {
    en: ({ why }) =>
      `Part of this page did not load (${why}). Nothing is wrong with the files; use Retry to try again.`,
    ja: ({ why }) =>
      `このページの一部を読み込めませんでした (${why})。ファイルには問題ありません。「再試行」でもう一度試してください。`,
  },
  'status-leave': {
    en: 'Files are being read: leave the page all the same?',
    ja: 'ファイルを読み込み中です。このページを離れますか?',
  },

  // Why a part of the page did not load, in its words.
  'load-wasm': {
    en: "the page's WebAssembly module could not be loaded",
    ja: 'ページの WebAssembly モジュールを読み込めませんでした',
  },
  'load-wasm-status': {
    en: ({ status }) => `the page's WebAssembly module could not be loaded: the server answered ${status}`,
    ja: ({ status }) => `ページの WebAssembly モジュールを読み込めませんでした: サーバーの応答は ${status} でした`,
  },
  'load-worker': {
    en: "the page's worker could not be loaded: its script did not start",
    ja: 'ページのワーカーを読み込めませんでした: スクリプトが起動しませんでした',
  },
  'load-module': {
    en: "the page's WebAssembly module could not be started",
    ja: 'ページの WebAssembly モジュールを起動できませんでした',
  },

  // Stages of a file, in its part of the page and in the overview.
  'stage-waiting': { en: 'Waiting', ja: '待機中' },
  'stage-unpack': { en: 'unpacking it from its archive', ja: 'アーカイブから展開中' },
  'stage-cut': { en: 'cutting (stage 1 of 2)', ja: '切り出し中 (段階 1/2)' },
  'stage-inspect': { en: 'inspecting (stage 2 of 2)', ja: '検査中 (段階 2/2)' },
  'stage-reading': { en: ({ stage }) => `Reading: ${stage}…`, ja: ({ stage }) => `読み込み中: ${stage}…` },
  'stage-done': { en: 'Read.', ja: '読み込みました。' },
  'stage-not-d88': { en: 'Read: not a D88 file.', ja: '読み込みました: D88 ファイルではありません。' },
  'stage-cancelled': { en: 'Cancelled.', ja: 'キャンセルしました。' },
  'stage-folder': {
    en: ({ name }) => `Not read: ${name} is a folder. Drop or choose the D88 files in it, not the folder.`,
    ja: ({ name }) =>
      `読み込んでいません: ${name} はフォルダーです。フォルダーではなく、その中の D88 ファイルをドロップするか選んでください。`,
  },
  'stage-load': { en: ({ why }) => ['Not read. ', why], ja: ({ why }) => ['読み込んでいません。', why] },
  'stage-update': { en: ({ why }) => ['Not read. ', why], ja: ({ why }) => ['読み込んでいません。', why] },
  'stage-unreadable': {
    en: ({ name, why }) =>
      `Not read: the browser could not read ${name} (${why}). It may have been moved, renamed or deleted since it was chosen. Choose it again.`,
    ja: ({ name, why }) =>
      `読み込んでいません: ブラウザーが ${name} を読めませんでした (${why})。選んだ後に移動、名前の変更、削除がされたのかもしれません。もう一度選んでください。`,
  },
  'stage-worker': {
    en: "Not read to the end: the page's worker stopped on this file. Choose the file again to try again.",
    ja: '最後まで読み込めませんでした: このファイルでページのワーカーが止まりました。もう一度試すには、ファイルをもう一度選んでください。',
  },
  'stage-run': {
    en: "Not read to the end: the page's reader stopped on this file. Choose the file again to try again.",
    ja: '最後まで読み込めませんでした: このファイルでページの読み取り処理が止まりました。もう一度試すには、ファイルをもう一度選んでください。',
  },
  'stage-archive': { en: ({ why }) => `Not read: ${why}.`, ja: ({ why }) => `読み込んでいません: ${why}。` },

  // Why the browser could not read a file, by the kind of its failure.
  'unreadable-NotFoundError': {
    en: 'it is no longer where it was when chosen',
    ja: '選んだときの場所にもうありません',
  },
  'unreadable-NotReadableError': { en: 'its bytes could not be read', ja: '中身を読めませんでした' },
  'unreadable-SecurityError': {
    en: 'the browser does not allow it to be read',
    ja: 'ブラウザーが読み込みを許可していません',
  },
  'unreadable-shorter': { en: 'it is shorter than it was when chosen', ja: '選んだときより短くなっています' },
  'unreadable-other': { en: 'it could not be read', ja: '読めませんでした' },

  // The overview of several files.
  'overview-heading': {
    en: ({ n }) => `The ${count(n, 'file', 'files')} at a glance`,
    ja: ({ n }) => `${number(n)} 個のファイルの一覧`,
  },
  'overview-file': { en: 'File', ja: 'ファイル' },
  'overview-what': { en: 'What it is', ja: '内容' },
  'overview-ready': { en: 'Files of disk 1 ready', ja: '用意できた Disk 1 のファイル' },
  'overview-state': { en: 'State', ja: '状態' },
  'overview-no-image': { en: 'No image', ja: 'イメージなし' },
  'overview-not-d88': { en: 'Not a D88 file', ja: 'D88 ファイルではない' },
  'overview-ready-of': {
    en: ({ written, total }) => `${number(written)} of ${number(total)}`,
    ja: ({ written, total }) => `${number(total)} 個中 ${number(written)} 個`,
  },
  'overview-none': { en: '—', ja: '—' },
  'overview-download': { en: 'Download', ja: 'ダウンロード' },
  'overview-download-label': {
    en: ({ written, name }) => `Download the ${count(written, 'file', 'files')} of ${name} as a ZIP`,
    ja: ({ written, name }) => `${name} の ${number(written)} 個のファイルを ZIP でダウンロード`,
  },
  'overview-archive': {
    en: ({ found, entries }) =>
      `A ZIP archive: ${count(found, 'D88 file', 'D88 files')} of ${count(entries, 'entry', 'entries')}`,
    ja: ({ found, entries }) =>
      `ZIP アーカイブ: ${number(entries)} 個のエントリのうち D88 ファイル ${number(found)} 個`,
  },
  'overview-archive-broken': { en: 'A ZIP archive that cannot be read', ja: '読めない ZIP アーカイブ' },
  // What a disk is, short, for the overview's counts.
  'disk-short': { en: ({ disk }) => `Disk ${number(disk)}`, ja: ({ disk }) => `Disk ${number(disk)}` },
  'disk-short-none': { en: 'No disk of the set', ja: '認識できないディスク' },
  times: { en: ({ n }) => `×${number(n)}`, ja: ({ n }) => `×${number(n)}` },

  // A file's part: what it is.
  'file-size': { en: ({ size }) => bytes(size), ja: ({ size }) => bytes(size) },
  'file-summary-label': { en: ({ name }) => ['Summary of ', name], ja: ({ name }) => [name, ' の概要'] },
  'file-skip-map': { en: 'Skip to the track map', ja: 'トラックマップへ移動' },
  'file-what': {
    en: ({ images }) => `A D88 file of ${count(images, 'image', 'images')}`,
    ja: ({ images }) => `${number(images)} 枚のイメージを収めた D88 ファイル`,
  },
  'file-what-one-title': {
    en: ({ title }) => ['A D88 file of 1 image, titled ', title],
    ja: ({ title }) => ['1 枚のイメージ (タイトル「', title, '」) を収めた D88 ファイル'],
  },
  'file-no-image': { en: 'No image', ja: 'イメージなし' },
  'file-not-d88': {
    en: ({ reason }) => `Not a D88 file: ${reason}.`,
    ja: ({ reason }) => `D88 ファイルではありません: ${reason}。`,
  },
  'file-plain-disk1': {
    en: ({ others }) =>
      others.length
        ? `It holds disk 1 of the set, whose files d88cut cuts, and ${list(others)}.`
        : 'It holds disk 1 of the set, whose files d88cut cuts.',
    ja: ({ others }) =>
      `${joined(list(['4 枚組の Disk 1', ...others]), 'を収めています。')}d88cut は Disk 1 からファイルを切り出します。`,
  },
  'file-plain-set': {
    en: ({ disks, unknown }) =>
      `It holds ${list(disks)} of the set${unknown ? ` and ${unknown}` : ''}, and no disk 1: d88cut cuts files from disk 1 alone, so there are none to download.`,
    ja: ({ disks, unknown }) =>
      `${joined(list([`4 枚組の ${disks[0]}`, ...disks.slice(1), ...(unknown ? [unknown] : [])]), 'を収めていますが、Disk 1 はありません。')}d88cut がファイルを切り出すのは Disk 1 だけなので、ダウンロードできるファイルはありません。`,
  },
  'file-plain-none': {
    en: 'None of its images is a disk of the set, so d88cut has no files to give.',
    ja: 'どのイメージも組のディスクではないので、d88cut が取り出せるファイルはありません。',
  },
  'file-plain-disk': { en: ({ disk }) => `disk ${number(disk)}`, ja: ({ disk }) => `Disk ${number(disk)}` },
  'file-plain-unrecognised': {
    en: ({ n }) => count(n, 'image of no disk of the set', 'images of no disk of the set'),
    ja: ({ n }) => `組のどのディスクでもないイメージ ${number(n)} 枚`,
  },
  'file-cap': {
    en: "d88info keeps a bounded number of records of a file, and this file's tracks name more: its images are not inspected, so they have no facts or map here. d88cut's verdicts and files above are complete.",
    ja: 'd88info が保持するレコードの数には上限があり、このファイルのトラックはそれを超えるレコードを示しています。そのためイメージは検査しておらず、ここには情報もトラックマップもありません。上の d88cut の判定とファイルはすべてそろっています。',
  },
  'technical-reason': { en: "d88info's words", ja: 'd88info の原文' },
  'technical-file': {
    en: "Technical details: d88info's facts of the file",
    ja: '技術的な詳細: このファイルについての d88info の情報',
  },
  'technical-image': {
    en: "Technical details: d88info's lines on this image",
    ja: '技術的な詳細: このイメージについての d88info の出力',
  },
  'technical-map': {
    en: "Technical details: the map's legend in d88info's words",
    ja: '技術的な詳細: d88info の言葉による凡例',
  },
  'technical-track': {
    en: ({ index }) => `Technical details of track ${number(index)}`,
    ja: ({ index }) => `トラック ${number(index)} の技術的な詳細`,
  },
  'file-ready-all': {
    en: ({ total }) => `${count(total, 'file', 'files')} ready`,
    ja: ({ total }) => `${number(total)} 個のファイルを用意できました`,
  },
  'file-ready-some': {
    en: ({ written, total }) =>
      `${number(written)} of ${number(total)} files ready: ${number(total - written)} could not be read`,
    ja: ({ written, total }) =>
      `${number(total)} 個中 ${number(written)} 個のファイルを用意できました: ${number(total - written)} 個は読めませんでした`,
  },
  'file-download-all': {
    en: ({ zip }) => ['Download all as ', zip],
    ja: ({ zip }) => ['すべてを ', zip, ' でダウンロード'],
  },
  'file-download-some': {
    en: ({ written, zip }) => [`Download the ${number(written)} as `, zip],
    ja: ({ written, zip }) => [`${number(written)} 個を `, zip, ' でダウンロード'],
  },
  'file-zip-name': { en: ({ name }) => `${name}-files.zip`, ja: ({ name }) => `${name}-files.zip` },
  'file-output': {
    en: ({ status }) => `What d88cut printed (exit status ${status})`,
    ja: ({ status }) => `d88cut の出力 (終了ステータス ${status})`,
  },
  'file-output-none': { en: '(nothing)', ja: '(なし)' },
  'file-parts-pending': {
    en: 'Its files, images and track maps follow when this part is on the screen.',
    ja: 'ファイル、イメージ、トラックマップは、この部分が画面に表示されたときに続けて表示します。',
  },

  // The files of disk 1.
  'files-heading': { en: 'The files of disk 1', ja: 'Disk 1 のファイル' },
  'files-caption': {
    en: ({ first, second, last }) =>
      `${first} is the program, ${second} to ${last} the music; each name is a download.`,
    ja: ({ first, second, last }) =>
      `${first} はプログラム、${second}〜${last} は音楽です。それぞれの名前からダウンロードできます。`,
  },
  'files-name': { en: 'File', ja: 'ファイル' },
  'files-what': { en: 'What it is', ja: '内容' },
  'files-size': { en: 'Size', ja: 'サイズ' },
  'files-why': { en: 'Why it was not written', ja: '書き出せなかった理由' },
  'files-not-written': { en: 'not written', ja: '書き出しなし' },
  'files-no-reason': { en: 'd88info gives no reason', ja: 'd88info は理由を示していません' },
  'files-reason-cancelled': {
    en: 'not known: the reading was cancelled before d88info read the file',
    ja: '不明: d88info がファイルを読む前に読み込みをキャンセルしました',
  },
  'files-reason-later': {
    en: 'follows when d88info has read the file',
    ja: 'd88info がファイルを読み終えると表示します',
  },
  'files-could-read': {
    en: ({ read, wanted }) => `d88cut could read ${number(read)} of its ${count(wanted, 'sector', 'sectors')}.`,
    ja: ({ read, wanted }) => `d88cut が読めたのは ${number(wanted)} セクタのうち ${number(read)} セクタです。`,
  },
  'files-tool-reason': { en: ({ reason }) => `d88info: ${reason}`, ja: ({ reason }) => `d88info: ${reason}` },

  // The images.
  'images-label': { en: ({ name }) => ['Images of ', name], ja: ({ name }) => [name, ' のイメージ'] },
  'images-not-d88': {
    en: ({ n }) => `What d88info reads into it as D88: ${count(n, 'image', 'images')}`,
    ja: ({ n }) => `d88info が D88 として読み取ったもの: イメージ ${number(n)} 枚`,
  },
  'image-heading': { en: ({ index }) => `Image ${number(index)}`, ja: ({ index }) => `イメージ ${number(index)}` },
  'image-heading-title': {
    en: ({ index, title }) => [`Image ${number(index)}: `, title],
    ja: ({ index, title }) => [`イメージ ${number(index)}: `, title],
  },
  'image-times': {
    en: ({ n }) => `This image stands for ${count(n, 'image', 'images')} read one after another, all alike.`,
    ja: ({ n }) => `このイメージは、続けて読み込んだ同じ内容のイメージ ${number(n)} 枚を表しています。`,
  },
  'image-plain-disk1': {
    en: 'Disk 1 of the set: d88cut cuts its files.',
    ja: '4 枚組の Disk 1: d88cut はこのディスクからファイルを切り出します。',
  },
  'image-plain-disk': {
    en: ({ disk }) => `Disk ${number(disk)} of the set: it has no files to cut.`,
    ja: ({ disk }) => `4 枚組の Disk ${number(disk)}: 切り出すファイルはありません。`,
  },
  'image-plain-none': {
    en: 'No disk of the set: d88cut does not recognise it.',
    ja: '組のどのディスクでもありません: d88cut はこのディスクを認識しません。',
  },
  'image-plain-cuts-whole': {
    en: ({ n }) => `All ${count(n, 'file', 'files')} of it read whole.`,
    ja: ({ n }) => `${number(n)} 個のファイルをすべて完全に読み込みました。`,
  },
  'image-plain-cuts-some': {
    en: ({ whole, n, names }) =>
      `${number(whole)} of its ${count(n, 'file', 'files')} read whole; ${list(names)} could not be.`,
    ja: ({ whole, n, names }) =>
      `${number(n)} 個のファイルのうち ${number(whole)} 個を完全に読み込みました。${list(names)} は完全には読み込めませんでした。`,
  },
  'image-next-lines': {
    en: ({ n }) => `d88cut's next ${count(n, 'line', 'lines')}`,
    ja: ({ n }) => `d88cut の出力の続き ${number(n)} 行`,
  },
  'image-pending': {
    en: ({ index }) => `Image ${number(index)}: drawn when it is on the screen.`,
    ja: ({ index }) => `イメージ ${number(index)}: 画面に表示されたときに描画します。`,
  },

  // The track map.
  'map-label': {
    en: ({ index }) => `Track map of image ${number(index)}`,
    ja: ({ index }) => `イメージ ${number(index)} のトラックマップ`,
  },
  'map-caption': {
    en: ({ last, runs }) =>
      `Track map: cylinders 0 to ${number(last)}, ten to a block, head 0 above head 1. Each track shows its state by colour and mark.${runs ? " A strip along its foot shows the runs of disk 1's files." : ''} Choose a track (click or tap it, or Tab to the map and move with the arrow keys) to see its records.`,
    ja: ({ last, runs }) =>
      `トラックマップ: シリンダ 0〜${number(last)}。10 シリンダずつのブロックで、ヘッド 0 が上、ヘッド 1 が下です。各トラックの状態を色と記号で示します。${runs ? '下端の帯は Disk 1 のファイルの範囲を示します。' : ''}トラックを選ぶ (クリックかタップ、または Tab キーでマップに移り矢印キーで移動) と、そのレコードを表示します。`,
  },
  'map-block': {
    en: ({ first, last }) => (first === last ? `C${first}` : `C${first}–${last}`),
    ja: ({ first, last }) => (first === last ? `C${first}` : `C${first}–${last}`),
  },
  'map-head': { en: ({ head }) => `H${head}`, ja: ({ head }) => `H${head}` },
  'map-state-count': {
    en: ({ state, n }) => `${state} (${count(n, 'track', 'tracks')})`,
    ja: ({ state, n }) => `${state} (${number(n)} トラック)`,
  },
  'map-unread-legend': { en: 'sectors of a run that the reader did not deliver', ja: '読み出せなかった範囲のセクタ' },
  'map-past': {
    en: ({ firstTrack, lastTrack, firstCylinder, lastCylinder }) =>
      `Tracks ${number(firstTrack)} to ${number(lastTrack)} (cylinders ${number(firstCylinder)} to ${number(lastCylinder)}) lie past the last cylinder this disk uses and are not drawn.`,
    ja: ({ firstTrack, lastTrack, firstCylinder, lastCylinder }) =>
      `トラック ${number(firstTrack)}〜${number(lastTrack)} (シリンダ ${number(firstCylinder)}〜${number(lastCylinder)}) は、このディスクが使う最後のシリンダより後ろにあるため描画していません。`,
  },
  'map-past-why': {
    en: ({ reasons }) => `d88info: ${reasons.join(', ')}`,
    ja: ({ reasons }) => `d88info: ${reasons.join('、')}`,
  },
  'track-name': {
    en: ({ index, cylinder, head }) => `Track ${number(index)}, cylinder ${number(cylinder)}, head ${number(head)}`,
    ja: ({ index, cylinder, head }) =>
      `トラック ${number(index)}、シリンダ ${number(cylinder)}、ヘッド ${number(head)}`,
  },
  'track-label': {
    en: ({ name, state, runs }) => `${name}: ${state}${runs.length ? `; ${runs.join('; ')}` : ''}`,
    ja: ({ name, state, runs }) => `${name}: ${state}${runs.length ? `。${runs.join('。')}` : ''}`,
  },
  'track-label-run': {
    en: ({ name, legend, unread }) => `${name}, ${legend}${unread ? ', not all delivered by the reader' : ''}`,
    ja: ({ name, legend, unread }) => `${name}、${legend}${unread ? '、一部は読み出せていません' : ''}`,
  },
  'track-state-regular': {
    en: 'a regular track: every record where the disk keeps it',
    ja: '正常なトラック: すべてのレコードがディスクどおりの位置にあります',
  },
  'track-state-irregular': {
    en: 'an irregular track: its records are not laid out as the disk keeps them',
    ja: '変則なトラック: レコードの並びがディスクどおりではありません',
  },
  'track-state-short': {
    en: 'a track with short data: a record holds fewer bytes than it should',
    ja: 'データ不足のトラック: 本来より少ないバイトしかないレコードがあります',
  },
  'track-state-absent': {
    en: 'no track: the file stores none here',
    ja: 'トラックなし: ファイルにはここに何も保存されていません',
  },
  'track-records': { en: ({ n }) => `${count(n, 'record', 'records')}: `, ja: ({ n }) => `レコード ${number(n)} 個: ` },
  'track-runs': { en: "Runs of disk 1's files on this track:", ja: 'このトラック上の Disk 1 のファイルの範囲:' },
  'track-run': {
    en: ({ name, meaning, first, last, mark, legend, read }) =>
      `${name}${meaning ? ` (${meaning})` : ''}: ${first === last ? `R${first}` : `R${first} to R${last}`}, ${mark} ${legend}${read ? '' : ', not delivered by the reader'}`,
    ja: ({ name, meaning, first, last, mark, legend, read }) =>
      `${name}${meaning ? ` (${meaning})` : ''}: ${first === last ? `R${first}` : `R${first}〜R${last}`}、${mark} ${legend}${read ? '' : '、読み出せていません'}`,
  },
  'records-list': {
    en: ({ n }) => `List the ${count(n, 'record', 'records')}`,
    ja: ({ n }) => `${number(n)} 個のレコードを一覧表示`,
  },
  'records-earlier': { en: ({ n }) => `Earlier ${number(n)}`, ja: ({ n }) => `前の ${number(n)} 個` },
  'records-later': { en: ({ n }) => `Later ${number(n)}`, ja: ({ n }) => `次の ${number(n)} 個` },
  'records-from': { en: 'From record number ', ja: '開始レコード番号 ' },
  'records-show': { en: 'Show', ja: '表示' },
  'records-caption': {
    en: ({ index }) => `Records of track ${number(index)}, in stored order`,
    ja: ({ index }) => `トラック ${number(index)} のレコード (保存順)`,
  },
  'records-columns': {
    en: ['#', 'C', 'H', 'R', 'N', 'Sector count', 'Data size', 'In the file'],
    ja: ['#', 'C', 'H', 'R', 'N', 'セクタ数', 'データサイズ', 'ファイル内のデータ'],
  },
  'records-shown': {
    en: ({ from, to, total }) => `Records ${number(from)} to ${number(to)} of ${number(total)}`,
    ja: ({ from, to, total }) => `レコード ${number(from)}〜${number(to)} (全 ${number(total)} 個)`,
  },
  'records-failed': {
    en: "The records could not be listed: the page's reader stopped. Choose the file again to try again.",
    ja: 'レコードを一覧表示できませんでした: ページの読み取り処理が止まりました。もう一度試すには、ファイルをもう一度選んでください。',
  },

  // ZIP archives.
  'archive-heading': { en: ({ name }) => [name, ': a ZIP archive'], ja: ({ name }) => [name, ': ZIP アーカイブ'] },
  'archive-what': {
    en: ({ entries, found }) =>
      `${count(entries, 'entry', 'entries')}: ${count(found, 'D88 file', 'D88 files')}, each read below as a file of its own.`,
    ja: ({ entries, found }) =>
      `${number(entries)} 個のエントリ: D88 ファイル ${number(found)} 個。それぞれを別のファイルとして下に表示します。`,
  },
  'archive-waiting': {
    en: ({ entries }) => `${count(entries, 'entry', 'entries')}; each is read in turn.`,
    ja: ({ entries }) => `${number(entries)} 個のエントリ。順に読み込みます。`,
  },
  'archive-broken': {
    en: ({ why }) => `This ZIP archive cannot be read: ${why}.`,
    ja: ({ why }) => `この ZIP アーカイブは読めません: ${why}。`,
  },
  'archive-entry-name': {
    en: ({ archive, entry }) => [archive, ' › ', entry],
    ja: ({ archive, entry }) => [archive, ' › ', entry],
  },
  'archive-entry-line': { en: ({ name, fate }) => [name, ': ', fate], ja: ({ name, fate }) => [name, ': ', fate] },
  'archive-entry-read': { en: 'a D88 file, read below', ja: 'D88 ファイル。下に表示します' },
  'archive-entry-waiting': { en: 'waiting to be read', ja: '読み込み待ち' },
  'archive-entry-reading': { en: 'being read', ja: '読み込み中' },
  'archive-entry-skipped': { en: ({ why }) => `skipped: ${why}`, ja: ({ why }) => `スキップ: ${why}` },
  'archive-entry-failed': { en: ({ why }) => `not read: ${why}`, ja: ({ why }) => `読み込んでいません: ${why}` },
  'archive-entry-cancelled': {
    en: 'not read: the reading was cancelled',
    ja: '読み込んでいません: 読み込みをキャンセルしました',
  },
  'archive-entry-unreadable': {
    en: 'the browser could not read the archive',
    ja: 'ブラウザーがアーカイブを読めませんでした',
  },
  'archive-entry-run': {
    en: "the page's reader stopped on it",
    ja: 'このエントリでページの読み取り処理が止まりました',
  },
  'archive-entries-label': { en: ({ name }) => ['The entries of ', name], ja: ({ name }) => [name, ' のエントリ'] },
  'zip-short': {
    en: 'it is shorter than its own directory says',
    ja: 'エントリの一覧 (ディレクトリ) が示すより短くなっています',
  },
  'zip-no-directory': {
    en: 'it has no directory of its entries at its end (it may be cut short)',
    ja: '末尾にエントリの一覧 (ディレクトリ) がありません (途中で切れているのかもしれません)',
  },
  'zip-broken-directory': {
    en: 'its directory of entries is damaged',
    ja: 'エントリの一覧 (ディレクトリ) が壊れています',
  },
  'zip-overlapping': {
    en: 'its entries overlap one another, as in an archive made to unpack to far more than it holds',
    ja: 'エントリどうしが重なっています (中身よりはるかに大きく展開されるように作られたアーカイブのように)',
  },
  'zip-entry-folder': { en: 'a folder', ja: 'フォルダー' },
  'zip-entry-encrypted': {
    en: 'it is encrypted; unpack it with its password and give the D88 file inside',
    ja: '暗号化されています。パスワードで展開して、中の D88 ファイルを渡してください',
  },
  'zip-entry-method': {
    en: ({ method }) =>
      `it is packed by a method the page cannot unpack (method ${method}); unpack it and give the D88 file inside`,
    ja: ({ method }) =>
      `このページでは展開できない方式で圧縮されています (方式 ${method})。展開して、中の D88 ファイルを渡してください`,
  },
  'zip-entry-too-large': {
    en: ({ size }) => `it would unpack to ${bytes(size)}, more than the page reads (2 GiB)`,
    ja: ({ size }) => `展開すると ${bytes(size)} になり、このページで読める大きさ (2 GiB) を超えます`,
  },
  'zip-entry-broken': { en: 'its data in the archive is damaged', ja: 'アーカイブ内のデータが壊れています' },
  'zip-entry-checksum': {
    en: 'its data does not match its checksum: the archive is damaged',
    ja: 'データがチェックサムと一致しません: アーカイブが壊れています',
  },
  'zip-entry-expands': {
    en: ({ size }) =>
      `it unpacks to more than the ${bytes(size)} it declares, as an archive made to expand without end does; it was stopped there`,
    ja: ({ size }) =>
      `宣言された ${bytes(size)} を超えて展開されます (際限なく展開されるように作られたアーカイブのように)。そこで止めました`,
  },
  'zip-entry-not-d88': {
    en: ({ reason }) => `not a D88 file (${reason})`,
    ja: ({ reason }) => `D88 ファイルではありません (${reason})`,
  },
};

// Words of the table as a value of other words: said when those are.
export function wordsOf(key, values = {}) {
  return { wordsOf: key, values };
}

// The module's words for a person in the page's language: the module
// gives each of its texts in English under its key and, where it has
// them, in Japanese beside it under the key with "_ja" after it.
export function theirs(object, key) {
  if (!object) return null;
  const japanese = language === ENGLISH ? undefined : object[`${key}_ja`];
  return japanese ?? object[key];
}

// The same as a value of words, said when those are: the two texts alone
// kept, not what held them.
export function theirsOf(object, key) {
  return { theirs: { [key]: object[key], [`${key}_ja`]: object[`${key}_ja`] }, key };
}

// A file's name as a value of words that are a text: shown as the tools
// show a name (names.js), and isolated from the text around it.
export function nameOf(name) {
  return { nameOf: name };
}

function said(value) {
  if (!value || typeof value !== 'object') return value;
  if ('wordsOf' in value) return sayText(value.wordsOf, value.values);
  if ('nameOf' in value) return isolated(shownName(value.nameOf));
  if ('theirs' in value) return theirs(value.theirs, value.key);
  return value;
}

// The words of key in the page's language, given values: a text, or a
// list of texts and parts.
export function say(key, values = {}) {
  const entry = WORDS[key];
  if (!entry) throw new Error(`no words for ${key}`);
  const text = entry[language];
  if (typeof text !== 'function') return text;
  return text(new Proxy(values, { get: (target, name) => said(Reflect.get(target, name)) }));
}

// Words as one plain text, parts given as their text, for a place that
// takes no elements.
export function flat(words) {
  if (!Array.isArray(words)) return words;
  return words
    .map((part) => (typeof part === 'string' ? part : (part.code ?? part.textContent ?? String(part))))
    .join('');
}

// The words of key as one plain text.
export function sayText(key, values = {}) {
  return flat(say(key, values));
}

export function hasWords(key) {
  return Object.hasOwn(WORDS, key);
}

export function keys() {
  return Object.keys(WORDS);
}

// The languages an entry has words in.
export function languagesOf(key) {
  return Object.keys(WORDS[key]).filter((code) => WORDS[key][code] !== null && WORDS[key][code] !== undefined);
}
