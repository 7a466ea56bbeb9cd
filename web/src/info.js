// What the page takes from d88info's JSON document: the file's facts and,
// for every image, its verdict, tracks and cuts. A track's records are
// grouped the way d88info's text output groups sector IDs, so that a track
// of 65,535 records reaches the page as a handful of lines.

// Consecutive records that differ only in R, counting up by one, form one
// group; so do repeats of one record.
function sameButR(a, b) {
  return a.c === b.c && a.h === b.h && a.n === b.n && a.sector_count === b.sector_count && a.data_size === b.data_size &&
    a.data_in_file === b.data_in_file;
}

function groupRecords(records) {
  const groups = [];
  for (const record of records) {
    const last = groups[groups.length - 1];
    if (last && sameButR(last, record)) {
      if (last.repeat === 1 && record.r === last.r_last + 1) {
        last.r_last = record.r;
        continue;
      }
      if (last.r_last === last.r && record.r === last.r) {
        last.repeat += 1;
        continue;
      }
    }
    groups.push({
      c: record.c,
      h: record.h,
      r: record.r,
      r_last: record.r,
      n: record.n,
      sector_count: record.sector_count,
      data_size: record.data_size,
      data_in_file: record.data_in_file,
      repeat: 1,
    });
  }
  return groups;
}

// The file's facts and images as the page draws them: records grouped,
// the rest as d88info gave it.
export function reduceInfo(doc) {
  const file = doc.files[0];
  return {
    facts: file.facts || [],
    images: (file.images || []).map((image) => ({
      ...image,
      tracks: (image.tracks || []).map((track) => {
        const { records, ...rest } = track;
        return { ...rest, record_count: (records || []).length, groups: groupRecords(records || []) };
      }),
    })),
  };
}
