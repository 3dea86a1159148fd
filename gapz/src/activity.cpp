// Start and finish of the activity, and the screen it starts the lesson on.
#include "zub/gapz/activity.h"

#include "zub/gapz/image_values.h"

namespace zub::gapz {

std::vector<DataItem> built_in_list() {
  std::vector<DataItem> list;
  const std::span<const std::int16_t> values = image_values();
  list.reserve(kPraiseTexts.size() + values.size());
  for (std::string_view text : kPraiseTexts) list.emplace_back(text);
  for (std::int16_t value : values) list.emplace_back(std::int32_t{value});
  return list;
}

Activity::Activity(Services& services) : rt_(services) {
  const std::vector<DataItem> list = built_in_list();
  rt_.set_data(list);
}

Activity::Activity(Services& services, std::span<const DataItem> list) : rt_(services) {
  rt_.set_data(list);
}

void Activity::START_ACTIVITY() {
  // Graphics screen, 40 columns, black background, palette 0.
  rt_.screen_graphics();
  rt_.width(40);
  rt_.cls();
  rt_.color(0, 0);

  // The child's name: the first item of OUT.DAT; the second is read and
  // dropped, the rest of the file is never read.
  rt_.open_input(1, "OUT.DAT");
  child_name = rt_.input_string(1);
  (void)rt_.input_string(1);
  rt_.close(1);

  rt_.randomize(rt_.timer());

  for (int i = 1; i <= 4; ++i) praise_texts[i] = rt_.read_string();

  score_format = "####";
  pause_seconds = 1.5;

  RUN_LESSON();
}

void Activity::PREPARE_SCREEN() {
  if (images_loaded == 0) LOAD_IMAGES();
  rt_.cls();
}

void Activity::FINISH_ACTIVITY() {
  rt_.cls();
  rt_.open_output(1, "IN.DAT");
  rt_.print_number_line(1, score);
  rt_.print_number_line(1, answer_count * problem_weight);
  rt_.close(1);
  rt_.end();
}

}  // namespace zub::gapz
