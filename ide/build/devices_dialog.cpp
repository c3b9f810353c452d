/*
 * Lets the user pick a device from the catalogue and writes the choice through the string
 * reference given to the constructor. Row changes drive the flow: a new current manufacturer or
 * package reloads the device list, and a new current device reloads the mnemonic and the
 * information page. The constructor connects these signals before it fills the first two lists, so
 * the first selection travels the same path as a later click. The catalogue stays open until the
 * destructor, since each of these steps queries it.
 */
#include "ide/build/devices_dialog.hpp"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ide/build/device_info.hpp"
#include "platform/qt/dialog_service.hpp"

namespace drom::ide {

namespace {

// Strips blanks at both ends, not tabs: "  22V10 " has its first character at 2 and its last at 6,
// so 5 characters are kept. A text of blanks gives an empty string.
std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Reads back the key that fill() stored under Qt::UserRole; the item must not be null.
std::int32_t key_of(const QListWidgetItem* item) { return item->data(Qt::UserRole).toInt(); }

}  // namespace

DevicesDialog::DevicesDialog(std::string& device_name, const std::string& shared_dir,
                             platform::qt::DialogService& dialogs, QWidget* parent)
    : QDialog(parent),
      device_name_(device_name),
      manufacturers_(new QListWidget),
      packages_(new QListWidget),
      devices_(new QListWidget),
      mnemonic_(new QLineEdit),
      info_(new QPlainTextEdit),
      in_file_(new QCheckBox("Device In File")) {
  setObjectName("frmDevices");
  setWindowTitle("Device Selection");
  manufacturers_->setObjectName("lstManufacturers");
  packages_->setObjectName("lstPackages");
  devices_->setObjectName("lstDevices");
  mnemonic_->setObjectName("txtMnemonic");
  mnemonic_->setReadOnly(true);
  info_->setObjectName("txtDeviceInfo");
  info_->setReadOnly(true);
  info_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  info_->setFont(QFont("DejaVu Sans Mono"));
  in_file_->setObjectName("chkDevInFile");
  // The lists are as wide as their longest entry, so the dialog fits the screen.
  for (QListWidget* list : {manufacturers_, packages_, devices_})
    list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  auto* ok = new QPushButton("&Ok");
  ok->setObjectName("OK");
  auto* cancel = new QPushButton("&Cancel");
  cancel->setObjectName("cmdCancel");
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel("Manufacturer"), 0, 0);
  grid->addWidget(new QLabel("Package Type"), 0, 1);
  grid->addWidget(new QLabel("Devices"), 0, 2);
  grid->addWidget(manufacturers_, 1, 0);
  grid->addWidget(packages_, 1, 1);
  grid->addWidget(devices_, 1, 2);
  grid->addWidget(new QLabel("Device Mnemonic"), 2, 0);
  grid->addWidget(mnemonic_, 2, 1);
  grid->addWidget(in_file_, 2, 2);
  grid->addWidget(new QLabel("Device Information"), 3, 0);
  grid->addWidget(info_, 4, 0, 1, 3);
  grid->addWidget(ok, 5, 1);
  grid->addWidget(cancel, 5, 2);
  resize(640, 520);
  connect(ok, &QPushButton::clicked, this, &DevicesDialog::ok);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(devices_, &QListWidget::itemDoubleClicked, this, &DevicesDialog::ok);
  // The clearing has to come first: fill() leaves a list as it is when there are no rows, so
  // devices of the previous choice would otherwise stay on show.
  for (QListWidget* list : {manufacturers_, packages_})
    connect(list, &QListWidget::currentRowChanged, this, [this] {
      devices_->clear();
      info_->clear();
      mnemonic_->clear();
      fill_devices();
    });
  connect(devices_, &QListWidget::currentRowChanged, this, &DevicesDialog::show_device);

  // The name is appended directly, so shared_dir must end with a separator. Filling the
  // manufacturers triggers fill_devices() while no package is current, which does nothing; filling
  // the packages then loads the first devices.
  catalogue_.set_path(shared_dir + "Devices.ref");
  std::string error;
  if (!catalogue_.open(error)) dialogs.message(QString::fromStdString(error), "Data Access Error");
  fill(*manufacturers_, catalogue_.manufacturers(), "Name", "PKey");
  fill(*packages_, catalogue_.packages(), "Name", "PKey");
  // An empty name or the one-character "&" that ok() stores starts with the box ticked.
  in_file_->setChecked(device_name_.size() < 2);
}

DevicesDialog::~DevicesDialog() { catalogue_.close(); }

// Shows the column `name` and keeps the column `key` as the item's number, which must be numeric
// because std::stoi throws otherwise. Empty rows leave the list untouched.
void DevicesDialog::fill(QListWidget& list, const std::vector<CatalogueRow>& rows, const char* name,
                         const char* key) {
  if (rows.empty()) return;
  list.clear();
  for (const CatalogueRow& row : rows) {
    auto* item = new QListWidgetItem(QString::fromStdString(trimmed(row.at(name))));
    item->setData(Qt::UserRole, std::stoi(row.at(key)));
    list.addItem(item);
  }
  // Moving from no current row to row 0 emits currentRowChanged, which starts the next stage
  // without a click.
  if (list.count() > 0) list.setCurrentRow(0);
}

void DevicesDialog::fill_devices() {
  QListWidgetItem* maker = manufacturers_->currentItem();
  QListWidgetItem* package = packages_->currentItem();
  if (maker == nullptr || package == nullptr) return;
  // The query takes the package key before the manufacturer key. If it fails, the device list
  // stays empty as the caller cleared it.
  const auto rows = catalogue_.query(device_list_query(key_of(package), key_of(maker)));
  if (rows) fill(*devices_, *rows, "DeviceName", "DeviceKey");
}

void DevicesDialog::show_device() {
  info_->clear();
  mnemonic_->clear();
  QListWidgetItem* device = devices_->currentItem();
  if (device == nullptr) return;
  mnemonic_->setText(QString::fromStdString(catalogue_.mnemonic(key_of(device))));
  info_->setPlainText(QString::fromStdString(device_info_page(catalogue_, key_of(device))));
}

// The ticked box wins over a selected device, also after a double click. With neither, the dialog
// is accepted and the name keeps its old value.
void DevicesDialog::ok() {
  if (in_file_->isChecked()) {
    device_name_.assign(1, '&');
  } else if (QListWidgetItem* device = devices_->currentItem()) {
    device_name_ = catalogue_.mnemonic(key_of(device));
  }
  accept();
}

}  // namespace drom::ide
