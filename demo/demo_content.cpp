/*
 * Defines the fixed sample member that every demo page renders, and lists the image file names the
 * demo picture map is built from. Entries and albums are stored newest first with descending ids.
 * sampleMember builds the data once into a function-local static and hands out references to it.
 */
#include "demo_content.h"

namespace mirebay::demo {

namespace {

// Texts are page source: "&lt;b&gt;" stays an entity, "<br />" stays markup.
std::vector<DemoEntry> sampleEntries() {
  // Bodies use both \r\n and \n line breaks, and comment ids run across entries: entry 2 holds
  // comments 3 to 6.
  return {
      {5,
       {2012, 6, 10, 19, 0},
       "梅雨入り",
       "今日から梅雨入りだそうです。\r\n新しい傘を買いました。\r\n\r\n&lt;しばらく&gt;"
       "洗濯物が乾かない"
       "&hellip;",
       "日常",
       "friend",
       {},
       {{8, {2012, 6, 10, 20, 15}, "たろう", "傘の色は？ \"青\"かな？", {}}}},
      {4,
       {2012, 5, 20, 8, 45},
       "朝ごはん",
       "今朝はフレンチトースト。\n材料: 卵 2個 &amp; 牛乳 "
       "200ml\n&lt;b&gt;はちみつ&lt;/b&gt;たっぷり。",
       "料理",
       "public",
       {"d_4_1.png"},
       {{7,
         {2012, 5, 20, 9, 30},
         "さくら",
         "おいしそう！<br />\nわたしも作ってみたよ。",
         {"dc_7_1.png", "dc_7_2.png"}}}},
      {3,
       {2012, 5, 6, 21, 30},
       "連休最後の日",
       "ゴールデンウィークもおしまい。\n\n明日からまた仕事…\n（この日記は自分だけのメモ）",
       "日常",
       "private",
       {"d_3_1.png"},
       {}},
      {2,
       {2012, 5, 3, 14, 20},
       "上野で&quot;お花見&quot;",
       "友だちと上野公園へ行きました。\n桜はもう葉桜でしたが、&lt;b&gt;屋台&lt;/b&gt;がたくさん。\n"
       "\"たこ焼き\" と 'ラムネ' &amp; 焼きそば。",
       "おでかけ",
       "friend",
       {"d_2_1.png", "d_2_2.png"},
       {{3, {2012, 5, 3, 15, 2}, "さくら", "楽しそう！<br />\n写真ありがとう。", {"dc_3_1.png"}},
        {4, {2012, 5, 3, 18, 40}, "たろう", "次は誘ってね &gt;_&lt;", {}},
        {5, {2012, 5, 4, 7, 5}, "はなこ", "こちらがその屋台です。", {"dc_5_1.png"}},
        {6, {2012, 5, 5, 22, 10}, "じろう", "&lt;script&gt;は効きません（笑）", {}}}},
      {1,
       {2012, 4, 29, 10, 5},
       "はじめての日記",
       "今日から日記をはじめます。\nよろしくお願いします！",
       "お知らせ",
       "public",
       {},
       {{1, {2012, 4, 29, 12, 0}, "さくら", "はじめまして！<br />\nよろしくね。", {}},
        {2, {2012, 4, 30, 9, 10}, "たろう", "更新たのしみにしてます♪", {}}}},
  };
}

std::vector<DemoAlbum> sampleAlbums() {
  // Album 3 has an empty cover, which the album pages replace with the placeholder, and its
  // picture 9 has an empty caption.
  return {
      {3,
       "未整理の写真",
       "あとで整理します。",
       "",
       "公開しない",
       {2012, 6, 1, 23, 59},
       {{9, "ai_9.png", ""}, {10, "ai_10.png", "駅前の&lt;新しい&gt;カフェ"}}},
      {2,
       "うちの猫",
       "名前は&quot;みけ&quot;です。<br />\n毎日寝てばかり。",
       "a_2_cover.png",
       "マイフレンドまで公開",
       {2012, 5, 20, 9, 5},
       {{6, "ai_6.png", "ひなたぼっこ"},
        {7, "ai_7.png", "箱が好き"},
        {8, "ai_8.png", "おやつの時間 &amp; 毛づくろい"}}},
      {1,
       "春の旅行（京都・奈良）",
       "京都と奈良をめぐりました。<br />\n鹿がかわいかった！",
       "a_1_cover.png",
       "全員に公開",
       {2012, 5, 5, 18, 0},
       {{1, "ai_1.png", "清水寺"},
        {2, "ai_2.png", "鹿せんべい &amp; 鹿"},
        {3, "ai_3.png", "&lt;夜の&gt;鴨川"},
        {4, "ai_4.png", "抹茶パフェ"},
        {5, "ai_5.png", "帰りの新幹線"}}},
  };
}

}  // namespace

const DemoMember& sampleMember() {
  // Built on the first call and shared by every caller; C++ initialises such a static once, even
  // when first calls come from several threads.
  static const DemoMember member{"はなこ", "hanako", "demo1234", sampleEntries(), sampleAlbums()};
  return member;
}

// Collects names in content order: each entry's images, then its comments' photos, then each
// album's cover and pictures, and last the placeholder. Entry 5 adds nothing, so d_4_1.png comes
// first and gets image index 0.
std::vector<std::string> demoImageNames() {
  std::vector<std::string> names;
  for (const DemoEntry& entry : sampleMember().entries) {
    names.insert(names.end(), entry.images.begin(), entry.images.end());
    for (const DemoComment& comment : entry.comments)
      names.insert(names.end(), comment.photos.begin(), comment.photos.end());
  }
  for (const DemoAlbum& album : sampleMember().albums) {
    // Empty covers are skipped, so no image is keyed by an empty name.
    if (!album.cover.empty()) names.push_back(album.cover);
    for (const DemoPicture& picture : album.pictures) names.push_back(picture.fileName);
  }
  names.push_back(kNoImageFileName);
  return names;
}

}  // namespace mirebay::demo
