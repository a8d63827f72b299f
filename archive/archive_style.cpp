/*
 * Holds the archive's single style sheet as a string constant, returned by archiveStyleSheet.
 * Colours are custom properties on :root. Page content sits in a centred 50rem column. Rules
 * follow for the counts, index, pager, entries, comments, album cards, picture grid and photo
 * view, and one media query narrows the layout below 40rem.
 */
#include "archive/archive_pages.h"

namespace mirebay {

// The function-local static is built at the first call, with initialisation that C++11 makes
// thread-safe. It then lives until the program ends, so the returned reference stays valid and no
// copy is made per page.
const std::string& archiveStyleSheet() {
  // The "css" raw-string delimiter lets quotes and parentheses appear unescaped; the string ends
  // only at the closing delimiter. Selectors match class names the renderers write, such as
  // album-card, pictures, picture, month-heading, empty, meta and count. .category::before
  // prefixes a label, and .entry-index .tally .category::before removes it again inside the index.
  // Gallery images and album covers are cropped to 4:3 with object-fit: cover. On narrow screens
  // .pictures drops to one column and the counts grid to two.
  static const std::string css = R"css(:root {
  --ink: #2b2622;
  --muted: #6f665d;
  --line: #e6dfd5;
  --paper: #f7f4ef;
  --card: #ffffff;
  --accent: #a8442a;
}
* { box-sizing: border-box; }
html { -webkit-text-size-adjust: 100%; text-size-adjust: 100%; }
body {
  margin: 0;
  background: var(--paper);
  color: var(--ink);
  font-family: "Hiragino Kaku Gothic ProN", "Hiragino Sans", "Noto Sans CJK JP", "Noto Sans JP",
    "Source Han Sans JP", "Yu Gothic", YuGothic, Meiryo, sans-serif;
  font-size: 16px;
  line-height: 1.8;
  letter-spacing: 0.02em;
  line-break: strict;
  overflow-wrap: anywhere;
}
a { color: var(--accent); }
a:hover { text-decoration-thickness: 2px; }
.site { background: var(--card); border-bottom: 1px solid var(--line); }
.site-inner, main, .site-footer { max-width: 50rem; margin: 0 auto; padding: 0 1rem; }
.site-inner { display: flex; flex-wrap: wrap; align-items: baseline; gap: 0.25rem 1rem; padding-top: 0.6rem; padding-bottom: 0.6rem; }
.site-name { font-weight: bold; color: var(--ink); text-decoration: none; margin-right: auto; }
.site nav { display: flex; gap: 1rem; }
.site-footer { color: var(--muted); font-size: 0.8rem; padding-top: 1rem; padding-bottom: 2rem; text-align: center; }
h1 { font-size: 1.6rem; line-height: 1.4; margin: 1.5rem 0 0.75rem; }
h2 { font-size: 1.25rem; line-height: 1.45; margin: 1.5rem 0 0.5rem; }
h3 { font-size: 1.05rem; margin: 1rem 0 0.5rem; }
.lead { color: var(--muted); margin: 0 0 1rem; }
.notice { background: #fff4d6; border: 1px solid #ecd28a; border-radius: 6px; padding: 0.5rem 0.75rem; }
.empty { color: var(--muted); }

.counts { list-style: none; padding: 0; margin: 1rem 0; display: grid; grid-template-columns: repeat(4, 1fr); gap: 0.5rem; }
.counts li { background: var(--card); border: 1px solid var(--line); border-radius: 8px; padding: 0.5rem 0.75rem; }
.counts .label { display: block; color: var(--muted); font-size: 0.8rem; }
.counts strong { font-size: 1.5rem; margin-right: 0.15em; }
.months { list-style: none; padding: 0; margin: 0 0 1rem; display: grid; grid-template-columns: repeat(auto-fill, minmax(6.5rem, 1fr)); gap: 0.5rem; }
.months a { display: flex; justify-content: space-between; align-items: baseline; background: var(--card); border: 1px solid var(--line); border-radius: 6px; padding: 0.35rem 0.6rem; text-decoration: none; }
.months .count, .meta .count { color: var(--muted); font-size: 0.8rem; }
.index-link { font-weight: bold; }
h1 .count, h2 .count, h3 .count { color: var(--muted); font-size: 0.8rem; font-weight: normal; margin-left: 0.5em; }
.entry-index { list-style: none; padding: 0; margin: 0 0 1rem; background: var(--card); border: 1px solid var(--line); border-radius: 8px; }
.entry-index li { display: grid; grid-template-columns: 7.5em 1fr auto; gap: 0 0.75rem; padding: 0.2rem 0.75rem; border-top: 1px solid var(--line); }
.entry-index li:first-child { border-top: 0; }
.entry-index .day, .entry-index .tally, .month-list .day { color: var(--muted); font-size: 0.85rem; }
.entry-index .tally .category { margin-right: 0.5em; }
.entry-index .tally .category::before { content: none; }
.month-heading { color: var(--muted); font-weight: bold; margin: 0.75rem 0 0; }
.month-list { background: var(--card); border: 1px solid var(--line); border-radius: 8px; padding: 0.5rem 0.9rem; margin: 1rem 0; }
.month-list h2 { font-size: 1rem; margin: 0.25rem 0; }
.month-list .all { font-size: 0.85rem; font-weight: normal; margin-left: 0.75em; }
.month-list .entries { margin: 0.25rem 0 0.5rem; padding: 0; list-style: none; columns: 2 20rem; column-gap: 1.5rem; }
.month-list .entries li { break-inside: avoid; }
.years, .month-list .parts { list-style: none; padding: 0; margin: 0.25rem 0 0.5rem; display: flex; flex-wrap: wrap; gap: 0.3rem; font-size: 0.85rem; }
.years li, .month-list .parts li { border: 1px solid var(--line); border-radius: 999px; }
.years a, .years .here, .month-list .parts a, .month-list .parts .here { display: block; padding: 0 0.6em; text-decoration: none; }
.years .here, .month-list .parts .here { background: var(--accent); border-color: var(--accent); color: #fff; }
.month-list .day { display: inline-block; min-width: 6.5em; margin-right: 0.5em; }
.missing-list code { background: var(--card); border: 1px solid var(--line); border-radius: 4px; padding: 0 0.3em; }

.pager { display: flex; gap: 0.5rem; margin: 1rem 0; font-size: 0.95rem; }
.pager > * { flex: 1 1 0; }
.pager .up { text-align: center; }
.pager .next { text-align: right; }

.entry, .album-card { background: var(--card); border: 1px solid var(--line); border-radius: 10px; padding: 1rem 1.25rem; margin: 1.25rem 0; }
.entry h2 { margin: 0 0 0.25rem; }
.meta { color: var(--muted); font-size: 0.875rem; margin: 0 0 0.75rem; display: flex; flex-wrap: wrap; align-items: center; gap: 0.25rem 0.75rem; }
.category::before { content: "カテゴリ: "; }
.flag { border: 1px solid currentColor; border-radius: 999px; padding: 0 0.6em; font-size: 0.75rem; line-height: 1.7; }
.flag-public { color: #2d7a3a; }
.flag-friend { color: #2a5fa8; }
.flag-private { color: #8a5a44; }
.text { margin: 0.5rem 0; }

.gallery { display: grid; grid-template-columns: repeat(auto-fill, minmax(9rem, 1fr)); gap: 0.5rem; margin: 0.75rem 0; }
.gallery img, .gallery .missing-image { display: block; width: 100%; aspect-ratio: 4 / 3; object-fit: cover; border-radius: 6px; background: #ece6dd; }
.missing-image { display: flex; flex-direction: column; align-items: center; justify-content: center; text-align: center; border: 2px dashed #cbbfae; border-radius: 6px; color: var(--muted); font-size: 0.8rem; line-height: 1.4; padding: 0.5rem; min-height: 5rem; }
.gallery .missing-image { background: transparent; }

.comments { border-top: 1px solid var(--line); margin-top: 1rem; padding-top: 0.25rem; }
.comments h3 { font-size: 0.95rem; color: var(--muted); }
.comment { border-left: 3px solid var(--line); padding: 0.1rem 0 0.1rem 0.75rem; margin: 0.75rem 0; }
.comment .meta { margin-bottom: 0.25rem; }
.comment .name { font-weight: bold; color: var(--ink); }
.comment .text { margin: 0; }

.albums { display: grid; grid-template-columns: repeat(auto-fill, minmax(14rem, 1fr)); gap: 1rem; margin: 1rem 0; }
.album-card { margin: 0; padding: 0.75rem; }
.album-card h2 { font-size: 1.05rem; margin: 0.5rem 0 0.25rem; }
.album-card .cover { display: block; text-decoration: none; }
.album-card .cover img, .album-card .cover .missing-image, .no-cover { display: flex; align-items: center; justify-content: center; width: 100%; aspect-ratio: 4 / 3; object-fit: cover; border-radius: 6px; background: #ece6dd; color: var(--muted); }
.album-card .text { font-size: 0.9rem; }
.pictures { display: grid; grid-template-columns: repeat(auto-fill, minmax(16rem, 1fr)); gap: 1rem; margin: 1rem 0; }
.picture { margin: 0; background: var(--card); border: 1px solid var(--line); border-radius: 10px; padding: 0.5rem; }
.picture img { display: block; width: 100%; height: auto; min-height: 4rem; border-radius: 6px; background: #ece6dd; }
.picture figcaption { font-size: 0.9rem; margin-top: 0.4rem; }
.photo-title { font-size: 1.25rem; }
.photo-title a { color: var(--ink); text-decoration: none; }
.photo-view { margin: 0 0 1rem; text-align: center; }
.photo-view img, .photo-view .missing-image { display: block; margin: 0 auto; max-width: 100%; max-height: 80vh; width: auto; height: auto; border-radius: 6px; background: #ece6dd; }
.photo-view .missing-image { min-height: 12rem; }
.photo-view figcaption { text-align: left; margin-top: 0.75rem; }
.photo-view .meta { margin-top: 0.5rem; }

@media (max-width: 40rem) {
  body { font-size: 15px; }
  h1 { font-size: 1.35rem; }
  .counts { grid-template-columns: repeat(2, 1fr); }
  .entry { padding: 0.75rem 0.9rem; }
  .pictures { grid-template-columns: 1fr; }
  .entry-index li { grid-template-columns: 1fr auto; }
  .entry-index li a { grid-column: 1 / -1; grid-row: 1; }
}
)css";
  // Each call returns the same string object, so every page's style.css reference points to
  // identical text.
  return css;
}

}  // namespace mirebay
