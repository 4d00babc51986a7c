package body Sensors is

   Offsets  : Offset_Table := (others => 0.0);
   Raw      : array (Channel) of Reading := (others => 0.0);
   Statuses : array (Channel) of Status := (others => Not_Calibrated);

   procedure Calibrate is separate;

   function Read (From : Channel) return Reading is
   begin
      if Statuses (From) = Not_Calibrated then
         raise Sensor_Error;
      end if;
      return Raw (From) - Offsets (From);
   exception
      when Constraint_Error =>
         Statuses (From) := Out_Of_Range;
         return Reading'Last;
   end Read;

   function Last_Status (Of_Channel : Channel) return Status is
   begin
      return Statuses (Of_Channel);
   end Last_Status;

end Sensors;
