/*
 * Writes a design group's JEDEC file. jed_write settles the path first, then gets the fuse map and
 * has the text composed around the title block, so a refused design name ends the work before a
 * map is built. The map belongs to the group, so one that another writer already asked for is
 * reused.
 */
#include "compiler/phases/output/jedec_output.hpp"

#include <cstdio>

#include "compiler/common/file_names.hpp"
#include "compiler/phases/output/jedec_file.hpp"

namespace drom::output {

JedecTitle jedec_title(const OutputRun& run, const GroupContext& group) {
  JedecTitle title;
  title.device_name = group.design.device_name;
  title.library_revision = run.library_header.revision_text();
  title.library_header_word = run.library_header.header_word();
  title.device_revision = group.record ? group.record->revision() : 0;
  title.created = run.created;
  // Copied by position; title_block_lines also labels them by position, so both orders must stay
  // the same.
  for (std::size_t i = 0; i < title.header_texts.size(); ++i) title.header_texts[i] = group.design.texts[i];
  title.pin_count = group.device->info().u8(common::info_field::kPinCount);
  return title;
}

std::string jed_file_name(OutputRun& run, const GroupContext& group) {
  const std::string directory = common::dir_part(run.source);
  // With this option the design name is not looked at, so neither the warning nor the refusal
  // below applies.
  if (run.options.has(kFlagNamedAfterSource)) return common::make_out_name(directory, run.source, ".jed");
  const std::string& name = group.design.design_name;
  if (name == "no_name") run.messages.warning(kHeaderNameUndefined, "jed");
  if (common::refused_design_name(name)) run.messages.fatal(kCouldNotOpen, name);
  return common::make_out_name(directory, name, ".jed");
}

void jed_write(OutputRun& run, GroupContext& group) {
  // Leaving before the name is formed also keeps the name warning from appearing for such a group.
  if (group.loaded_arch_kind == kArchNoFuseMapB) return;
  const std::string path = jed_file_name(run, group);
  const FuseMap& fuses = group_fuse_map(run, group);
  const JedecResult jedec = write_jedec(fuses, jedec_title(run, group), run.options.has(kFlagSecurity));
  if (!write_jedec_file(path, jedec)) run.messages.fatal(kDiskWriteError, path);
  if (run.options.has(kFlagListing) && run.listing != nullptr) {
    std::fprintf(run.listing, "Jedec Fuse Checksum       (%04x)\n",
                 static_cast<unsigned>(jedec.fuse_checksum));
    std::fprintf(run.listing, "Jedec Transmit Checksum   (%04x)\n",
                 static_cast<unsigned>(jedec.transmission_checksum));
  }
}

}  // namespace drom::output
