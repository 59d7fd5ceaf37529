#include "preferences/classPreferences.h"

#include "runtime/Base64.h"
#include "runtime/Desktop.h"
#include "runtime/FolderItem.h"
#include "runtime/RuntimeException.h"
#include "runtime/Text.h"

namespace {
const char* const createTable =
    "CREATE TABLE tblPreferences(id integer PRIMARY KEY AUTOINCREMENT,key varchar,value varchar);";

// Keys and values are bound, never spliced into the SQL, so quotes in a folder path are safe.
const char* const selectKeyRows = "SELECT * FROM tblPreferences WHERE key=?1";

// A failed lookup shows the database's message and ends the operation before anything is
// written.
void stopIfLookupFailed(const std::shared_ptr<RecordSet>& rows, const std::string& failure) {
  if (!rows)
    RuntimeMsgBox(failure);
  nonNil(rows);
}

// A picture as settings text: its PNG data in Base64.
Variant pictureText(const Picture& picture) {
  const auto data = picture.GetData("public.png", -1);
  if (!data)
    throw NilObjectException();
  return Variant(EncodeBase64(*data, 76));
}
}  // namespace

classPreferences::classPreferences(const std::string& name) {
  nonNil(nonNil(SpecialFolder::ApplicationData()).Child(name)).CreateAsFolder();
  const auto file =
      nonNil(nonNil(SpecialFolder::ApplicationData()).Child(name)).Child(name + ".preferences");
  prefDB.DatabaseFile(file);
  if (!nonNil(file).Exists() && !createPrefsFile()) {
    RuntimeMsgBox("Error creating preferences file");
    return;
  }
  if (!connect())
    RuntimeMsgBox("Error connecting to preferences file");
}

bool classPreferences::createPrefsFile() {
  if (!prefDB.CreateDatabaseFile())
    return false;
  // A failure here (a full disk) leaves a file without the table, which connect mends later.
  prefDB.SQLExecute(createTable);
  return true;
}

bool classPreferences::connect() {
  if (!prefDB.Connect())
    return false;
  // A database without the table (an empty file that a first start on a full disk left behind)
  // gets it here, or no setting could ever be stored and every lookup would fail. The connection
  // is never closed and nothing drops the table, so once it has been found or made it is not
  // looked for again; a check or a creation that failed (the disk still full) is tried again at
  // the next operation.
  if (hasTable)
    return true;
  const auto columns = prefDB.SQLSelect("PRAGMA table_info(tblPreferences)");
  if (!columns)
    return true;
  if (columns->RecordCount() == 0)
    prefDB.SQLExecute(createTable);
  hasTable = !prefDB.Error();
  return true;
}

std::shared_ptr<RecordSet> classPreferences::selectKey(const std::string& upperKey) {
  if (!connect())
    return nullptr;
  auto rows = prefDB.SQLSelect(selectKeyRows, {upperKey});
  stopIfLookupFailed(rows, prefDB.ErrorMessage());
  return rows;
}

classPreferences::KeyWrite classPreferences::lookUpAndWrite(const std::string& upperKey,
                                                            const std::string& text) {
  // The write lock comes before the lookup: another running copy that writes the same key
  // meanwhile waits for it (the busy timeout) and then finds this row, so no key gets a second
  // one. Without the lock nothing is written, and the write fails with the reason.
  prefDB.SQLExecute("BEGIN IMMEDIATE");
  const bool locked = !prefDB.Error();
  const std::string lockFailure = prefDB.ErrorMessage();
  KeyWrite done{prefDB.SQLSelect(selectKeyRows, {upperKey}), prefDB.ErrorMessage()};
  if (done.rows && !locked) {
    done.failure = lockFailure;
  } else if (done.rows) {
    if (done.rows->RecordCount() == 0)
      prefDB.SQLExecute("INSERT INTO tblPreferences (key,value) VALUES (?1,?2)", {upperKey, text});
    else
      prefDB.SQLExecute("UPDATE tblPreferences SET value=?1 WHERE key=?2", {text, upperKey});
    if (!prefDB.Error())
      prefDB.SQLExecute("COMMIT");
    done.failure = prefDB.ErrorMessage();
  }
  // Nothing of a failed write may stay, and the lock goes before any message is shown, so that an
  // open message box never holds up another copy.
  if (locked && !done.failure.empty())
    prefDB.SQLExecute("ROLLBACK");
  return done;
}

std::string classPreferences::getValue(const std::string& key, const Variant& defaultValue) {
  const auto rows = selectKey(upperCase(key));
  if (!rows)
    return "";
  if (rows->RecordCount() != 0)
    return nonNil(rows->Field("value")).StringValue();
  if (defaultValue.IsNil())
    throw KeyNotFoundException();
  return defaultValue.StringValue();
}

void classPreferences::setValue(const std::string& key, const Variant& value) {
  if (!connect())
    return;
  const KeyWrite done = lookUpAndWrite(upperCase(key), value.StringValue());
  stopIfLookupFailed(done.rows, done.failure);
  // A key that could not be added is reported; a change that failed stays silent.
  if (done.rows->RecordCount() == 0 && !done.failure.empty())
    RuntimeMsgBox(done.failure);
  PreferencesChanged.Raise(*this);
}

bool classPreferences::hasKey(const std::string& key) {
  const auto rows = selectKey(upperCase(key));
  return rows && rows->RecordCount() != 0;
}

void classPreferences::deleteValue(const std::string& key) {
  const std::string upperKey = upperCase(key);
  const auto rows = selectKey(upperKey);
  if (!rows)
    return;
  if (rows->RecordCount() == 0)
    throw KeyNotFoundException();
  prefDB.SQLExecute("DELETE FROM tblPreferences WHERE key=?1", {upperKey});
}

bool classPreferences::getBooleanValue(const std::string& key, bool defaultValue) {
  return textEquals(getValue(key, Variant(defaultValue)), "TRUE");
}

Color classPreferences::getColorValue(const Variant& key, Color defaultValue) {
  const std::string keyText = key.StringValue();
  return Variant(getValue(keyText, Variant(defaultValue))).ColorValue();
}

double classPreferences::getDoubleValue(const std::string& key, double defaultValue) {
  return cdbl(getValue(key, Variant(defaultValue)));
}

int32_t classPreferences::getIntegerValue(const std::string& key, int32_t defaultValue) {
  return toInt32(cdbl(getValue(key, Variant(defaultValue))));
}

std::shared_ptr<Picture> classPreferences::getPictureValue(
    const std::string& key, const std::shared_ptr<Picture>& defaultValue) {
  const Variant defaultText = defaultValue ? pictureText(*defaultValue) : Variant();
  return Picture::FromData(DecodeBase64(getValue(key, defaultText)));
}

float classPreferences::getSingleValue(const std::string& key, float defaultValue) {
  return static_cast<float>(cdbl(getValue(key, Variant(defaultValue))));
}

std::string classPreferences::getStringValue(const std::string& key,
                                             const std::string& defaultValue) {
  return getValue(key, Variant(defaultValue));
}

void classPreferences::setBooleanValue(const std::string& key, bool value) {
  setValue(key, Variant(Variant(value).StringValue()));
}

void classPreferences::setColorValue(const std::string& key, Color value) {
  setValue(key, Variant(value));
}

void classPreferences::setDoubleValue(const std::string& key, double value) {
  setValue(key, Variant(value));
}

void classPreferences::setIntegerValue(const std::string& key, int32_t value) {
  setValue(key, Variant(str(value)));
}

void classPreferences::setPictureValue(const std::string& key,
                                       const std::shared_ptr<Picture>& value) {
  setValue(key, pictureText(nonNil(value)));
}

void classPreferences::setSingleValue(const std::string& key, float value) {
  setValue(key, Variant(value));
}

void classPreferences::setStringValue(const std::string& key, const std::string& value) {
  setValue(key, Variant(value));
}
