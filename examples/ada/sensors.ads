--  Sensor readings of a small embedded controller.
package Sensors is

   type Channel is range 1 .. 8;
   type Reading is delta 0.01 range -500.0 .. 500.0;

   type Status is (Ok, Out_Of_Range, Not_Calibrated);

   Sensor_Error : exception;

   procedure Calibrate;

   function Read (From : Channel) return Reading;

   function Last_Status (Of_Channel : Channel) return Status;

private

   type Offset_Table is array (Channel) of Reading;

end Sensors;
