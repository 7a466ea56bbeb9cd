// The page's own way of saying counts and sizes: the browser's number and
// plural rules for English, so that "1 image" and "2 images" need no rule
// of the page's.
const numbers = new Intl.NumberFormat('en');
const plurals = new Intl.PluralRules('en');
const byteUnits = new Intl.NumberFormat('en', { style: 'unit', unit: 'byte', unitDisplay: 'long' });

export function count(value, one, other) {
  return `${numbers.format(value)} ${plurals.select(value) === 'one' ? one : other}`;
}

export function bytes(value) {
  return byteUnits.format(value);
}

export function number(value) {
  return numbers.format(value);
}
