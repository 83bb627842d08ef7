// Registers the message object's layers with the framework library.
#include "app/n_msg.h"
