#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/Color.h"
#include "runtime/Event.h"
#include "runtime/Picture.h"
#include "runtime/SQLiteDatabase.h"
#include "runtime/Variant.h"

// The settings store: one text per key in an SQLite file in the user's application-data folder.
// Every operation goes to the database; nothing is cached.
class classPreferences {
 public:
  // Opens (and on first use creates) "<name>/<name>.preferences" in the application-data folder.
  // Failures are shown in a message box; the store is made all the same and every later
  // operation tries the connection again.
  explicit classPreferences(const std::string& name);
  classPreferences(const classPreferences&) = delete;
  classPreferences& operator=(const classPreferences&) = delete;

  // Raised with the store after every write that reached the database, whether it succeeded.
  Event<void(classPreferences&)> PreferencesChanged;

  // Throws KeyNotFoundException when the key is not stored.
  void deleteValue(const std::string& key);
  bool hasKey(const std::string& key);

  // Each getter gives back its default, through the same text conversion as a stored value, when
  // the key is not stored, and the conversion of the empty text when the database is unusable.
  bool getBooleanValue(const std::string& key, bool defaultValue);
  Color getColorValue(const Variant& key, Color defaultValue);
  double getDoubleValue(const std::string& key, double defaultValue);
  int32_t getIntegerValue(const std::string& key, int32_t defaultValue);
  // With a Nil default, a key that is not stored throws KeyNotFoundException.
  std::shared_ptr<Picture> getPictureValue(const std::string& key,
                                           const std::shared_ptr<Picture>& defaultValue);
  float getSingleValue(const std::string& key, float defaultValue);
  std::string getStringValue(const std::string& key, const std::string& defaultValue);

  void setBooleanValue(const std::string& key, bool value);
  void setColorValue(const std::string& key, Color value);
  void setDoubleValue(const std::string& key, double value);
  void setIntegerValue(const std::string& key, int32_t value);
  void setPictureValue(const std::string& key, const std::shared_ptr<Picture>& value);
  void setSingleValue(const std::string& key, float value);
  void setStringValue(const std::string& key, const std::string& value);

 private:
  bool createPrefsFile();
  // Connects the database and, until the connection has the table, creates it when it is
  // missing; false when the database cannot be connected.
  bool connect();
  std::string getValue(const std::string& key, const Variant& defaultValue);
  void setValue(const std::string& key, const Variant& value);
  // Connects and selects the rows of the upper-cased key: Nil when the database cannot be
  // connected.
  std::shared_ptr<RecordSet> selectKey(const std::string& upperKey);
  // What one setting's write did: the key's rows as the lookup found them (Nil when it failed) and
  // the database's message for what failed, empty when the value was kept.
  struct KeyWrite {
    std::shared_ptr<RecordSet> rows;
    std::string failure;
  };
  // Looks up the upper-cased key and adds or changes its row in one immediate transaction, rolled
  // back when anything in it fails. The database must be connected.
  KeyWrite lookUpAndWrite(const std::string& upperKey, const std::string& text);

  SQLiteDatabase prefDB;
  // Whether the connection has found or made the table.
  bool hasTable = false;
};
